/* Velorn add-in modules: what a module exports and what it receives.
 *
 * A module is a shared object (.so) for the machine Velorn runs on, placed in the "addin"
 * folder beside the velorn program, with a descriptor file beside it: the module's file
 * name with ".addin" in place of ".so" (pick-list.so: pick-list.addin). The descriptor is
 * a UTF-8 JSON object that Velorn reads to list and describe the module without loading
 * it:
 *
 *   { "name": "Pick list", "description": "...", "provider": "...",
 *     "version": "1.0", "icon": "pick-list.png" }
 *
 * "name" is required and not empty; the others are optional texts. "icon" names an image
 * file in the same folder (no folders in the name). Velorn shows every text as plain text.
 *
 * The module is loaded when it is installed (in later runs of Velorn, at its first run) and
 * stays loaded until it is removed or Velorn ends; its initialisers run when it is loaded.
 * Each run calls the one entry point on the user-interface thread and waits for it to
 * return.
 */
#ifndef VELORN_ADDIN_H
#define VELORN_ADDIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The argument block of one run. Every pointer is valid only during the call.
 * Entries 0 to 3 point at copies made for the call: the path and descriptor are never
 * read back; a step or item the module writes is taken over after the call when it is a
 * step or item of the open result, otherwise ignored.
 * An empty path and a descriptor of -1 say that no result is open, whatever step and
 * item hold: they then name nothing (0 and 0 before any result was opened, and after a
 * file that could not be opened closed the result shown). */
struct velorn_addin_args {
    /* 0: the open result file's path, NUL-terminated, in the file system's encoding
     *    (UTF-8); "" when no result is open. */
    const char *path;
    /* 1: a descriptor of the open result file, opened read-only, or -1 when no result is
     *    open. It is a duplicate that Velorn closes after the call; read it with pread(). */
    int32_t *file;
    /* 2: the current step, from 0; -1 when the open result shows none (its step could
     *    not be read). */
    int32_t *step;
    /* 3: the current contour item, from 0. */
    int32_t *item;
    /* 4: the number of picked objects. */
    int32_t pick_count;
    /* 5: pick_count + 1 entries: the picked node or element numbers (from 0) in ascending
     *    order, whatever the order they were picked in, then 0. */
    int32_t *picks;
    /* 6: the kind of the picked objects: 0 none, 1 nodes, 2 elements. */
    int32_t pick_kind;
};

/* The entry point every module exports under this name. Answer 0 when the run
 * succeeded; any other value reports a failure, and Velorn then shows error_text, which
 * the module may fill with a NUL-terminated UTF-8 message of at most error_size bytes
 * (the buffer arrives zeroed). */
#define VELORN_ADDIN_ENTRY "velorn_addin_run"
typedef int (*velorn_addin_run_fn)(struct velorn_addin_args *args, char *error_text,
                                   size_t error_size);

int velorn_addin_run(struct velorn_addin_args *args, char *error_text, size_t error_size);

#ifdef __cplusplus
}
#endif

#endif /* VELORN_ADDIN_H */
