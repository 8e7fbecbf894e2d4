/* A test add-in module that records what it receives. Beside its own file it writes
 * "<file>.loaded" when it is loaded and appends one line per run to "<file>.runs". What a
 * run does besides recording comes from "<file>.mode", when present:
 *   fail <text>      answers a failure with <text> as its error text
 *   tamper           closes its descriptor and leaves an impossible step and item
 *   set <step> <item> leaves that step and item
 *   events           runs the host's GLib main context until "<file>.stop" exists */
#define _GNU_SOURCE
#include "velorn_addin.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char *own_path(void)
{
    Dl_info info;
    if (dladdr((void *)&own_path, &info) == 0 || !info.dli_fname)
        return "recording_module";
    return info.dli_fname;
}

static FILE *open_beside(const char *suffix, const char *how)
{
    char path[4096];
    snprintf(path, sizeof path, "%s%s", own_path(), suffix);
    return fopen(path, how);
}

static int exists_beside(const char *suffix)
{
    char path[4096];
    struct stat st;
    snprintf(path, sizeof path, "%s%s", own_path(), suffix);
    return stat(path, &st) == 0;
}

__attribute__((constructor)) static void mark_loaded(void)
{
    FILE *marker = open_beside(".loaded", "w");
    if (marker)
        fclose(marker);
}

/* Runs the main context the host's event loop runs on, until "<file>.stop" appears. */
static int run_events(void)
{
    typedef int (*iteration_fn)(void *context, int may_block);
    iteration_fn iterate = (iteration_fn)dlsym(RTLD_DEFAULT, "g_main_context_iteration");
    if (!iterate)
        return 0;
    const time_t end = time(NULL) + 20;
    while (!exists_beside(".stop") && time(NULL) < end) {
        iterate(NULL, 0);
        usleep(1000);
    }
    return 1;
}

int velorn_addin_run(struct velorn_addin_args *args, char *error_text, size_t error_size)
{
    char mode[256] = "";
    FILE *control = open_beside(".mode", "r");
    if (control) {
        if (!fgets(mode, sizeof mode, control))
            mode[0] = '\0';
        fclose(control);
        mode[strcspn(mode, "\n")] = '\0';
    }

    FILE *runs = open_beside(".runs", "a");
    if (runs) {
        struct stat st;
        const int fd = *args->file;
        const int described = fd >= 0 && fstat(fd, &st) == 0;
        fprintf(runs, "path=");
        for (const unsigned char *p = (const unsigned char *)args->path; *p; ++p)
            fprintf(runs, "%02x", *p);
        fprintf(runs, " fd=%d dev=%llu ino=%llu step=%d item=%d count=%d picks=", fd,
                described ? (unsigned long long)st.st_dev : 0ULL,
                described ? (unsigned long long)st.st_ino : 0ULL, (int)*args->step,
                (int)*args->item, (int)args->pick_count);
        for (int32_t i = 0; i <= args->pick_count; ++i)
            fprintf(runs, i ? ",%d" : "%d", (int)args->picks[i]);
        fprintf(runs, " kind=%d\n", (int)args->pick_kind);
        fclose(runs);
    }

    if (strncmp(mode, "fail", 4) == 0) {
        snprintf(error_text, error_size, "%s", mode[4] ? mode + 5 : "");
        return 1;
    }
    if (strcmp(mode, "tamper") == 0) {
        close(*args->file);
        *args->file = 0;
        *args->step = 1000000;
        *args->item = -7;
        args->picks[0] = -1;
    } else if (strncmp(mode, "set ", 4) == 0) {
        int step = 0, item = 0;
        if (sscanf(mode + 4, "%d %d", &step, &item) == 2) {
            *args->step = step;
            *args->item = item;
        }
    } else if (strcmp(mode, "events") == 0 && !run_events()) {
        snprintf(error_text, error_size, "no GLib main context");
        return 1;
    }
    return 0;
}
