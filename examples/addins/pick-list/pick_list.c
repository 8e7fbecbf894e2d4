/* An example add-in module: writes the current step, item and picked objects of the open
 * result as a CSV file beside it (<result>.picks.csv), one row per picked object. */

/* POSIX's files (O_NOFOLLOW, fdopen, fsync, NAME_MAX) under a strict C dialect too. */
#define _POSIX_C_SOURCE 200809L

#include "velorn_addin.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

/* Random characters in a temporary file's name, and the names tried before giving up. */
enum { RANDOM_LENGTH = 10, ATTEMPTS = 100 };

/* Stands for the middle of a path too long for the message. */
static const char ELLIPSIS[] = "\xe2\x80\xa6"; /* U+2026 */

/* Whether byte continues a UTF-8 character rather than begins one. */
static int continues_character(char byte)
{
    return ((unsigned char)byte & 0xC0) == 0x80;
}

/* The length of the longest start of text (length bytes) that has at most room bytes and
 * ends with a whole character. */
static size_t whole_start(const char *text, size_t length, size_t room)
{
    if (length <= room)
        return length;
    while (room > 0 && continues_character(text[room]))
        --room;
    return room;
}

/* Where the longest end of text (length bytes) begins that has at most room bytes and begins
 * with a whole character. */
static size_t whole_end(const char *text, size_t length, size_t room)
{
    size_t begin = length > room ? length - room : 0;
    while (begin < length && continues_character(text[begin]))
        ++begin;
    return begin;
}

/* Puts as much of text into error_text as fits, never part of a character. */
static void put_text(char *error_text, size_t error_size, const char *text)
{
    if (error_size > 0)
        snprintf(error_text, error_size, "%.*s",
                 (int)whole_start(text, strlen(text), error_size - 1), text);
}

/* Velorn shows the message under the module's name, from a buffer of error_size bytes: what
 * went wrong, the file, and why, each on a line of its own. A path too long for the room the
 * other lines leave is shortened in its middle to its start, "…" and its end (the file's
 * name whole where it fits), so that the reason always reaches the user; nothing is cut
 * inside a character. */
static void report(char *error_text, size_t error_size, const char *what, const char *path, int error)
{
    const char *reason = strerror(error);
    const size_t path_length = strlen(path);
    const size_t other_lines = strlen(what) + 1 + 1 + strlen(reason);
    if (error_size > other_lines + path_length) {
        snprintf(error_text, error_size, "%s\n%s\n%s", what, path, reason);
    } else if (error_size > other_lines + strlen(ELLIPSIS)) {
        const size_t room = error_size - 1 - other_lines - strlen(ELLIPSIS);
        const char *name = strrchr(path, '/');
        const size_t name_length = name ? strlen(name) : path_length;
        size_t end_room = name_length < room ? name_length : room;
        if (end_room < room / 2)
            end_room = room / 2;
        snprintf(error_text, error_size, "%s\n%.*s%s%s\n%s", what,
                 (int)whole_start(path, path_length, room - end_room), path, ELLIPSIS,
                 path + whole_end(path, path_length, end_room), reason);
    } else {
        put_text(error_text, error_size, reason);
    }
}

/* Creates a new, empty file in folder (ending in "/", or "" for the working folder) to be
 * renamed to target later: "<target>.<random>", or "<folder>.picks.<random>" when that
 * would pass the folder's longest name. The create is exclusive, so no link is followed and
 * no file that is there (a FIFO included) is opened. The file has the permissions of the
 * regular file at target, which it replaces; otherwise (nothing there, a link, a FIFO) 0666
 * less the umask, as any new file of the user's is made. Its name goes to temporary, which
 * has room for target and RANDOM_LENGTH + 1 more; answers its descriptor, or -1 with errno. */
static int create_temporary(const char *folder, const char *target, char *temporary)
{
    struct stat replaced;
    const int keep_mode = lstat(target, &replaced) == 0 && S_ISREG(replaced.st_mode);
    const size_t folder_length = strlen(folder);
    long name_max = pathconf(folder_length > 0 ? folder : ".", _PC_NAME_MAX);
    if (name_max < 0)
        name_max = NAME_MAX;
    char *random;
    if (strlen(target) - folder_length + 1 + RANDOM_LENGTH <= (size_t)name_max)
        random = temporary + sprintf(temporary, "%s.", target);
    else
        random = temporary + sprintf(temporary, "%s.picks.", folder);
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        unsigned char bytes[RANDOM_LENGTH];
        if (getrandom(bytes, sizeof bytes, 0) != (ssize_t)sizeof bytes)
            return -1;
        for (int i = 0; i < RANDOM_LENGTH; ++i)
            random[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[bytes[i] % 36];
        random[RANDOM_LENGTH] = '\0';
        /* A kept mode is given by fchmod, which the umask does not narrow; until then the
         * file is the user's alone. */
        const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            keep_mode ? 0600 : 0666);
        if (fd >= 0 && keep_mode && fchmod(fd, replaced.st_mode & 0777) != 0) {
            const int error = errno;
            close(fd);
            unlink(temporary);
            errno = error;
            return -1;
        }
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

/* Writes the CSV text to fd and closes it once every byte is on disk: 0, or the errno of
 * the call that failed. */
static int write_rows(int fd, const struct velorn_addin_args *args)
{
    FILE *out = fdopen(fd, "w");
    if (!out) {
        const int error = errno;
        close(fd);
        return error;
    }
    int error = fputs("step,item,kind,object\n", out) == EOF ? errno : 0;
    const int step = (int)*args->step, item = (int)*args->item, kind = (int)args->pick_kind;
    if (args->pick_count <= 0 && error == 0 && fprintf(out, "%d,%d,%d,\n", step, item, kind) < 0)
        error = errno;
    for (int32_t i = 0; i < args->pick_count && error == 0; ++i) {
        if (fprintf(out, "%d,%d,%d,%d\n", step, item, kind, (int)args->picks[i]) < 0)
            error = errno;
    }
    if (error == 0 && fflush(out) != 0)
        error = errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (fclose(out) != 0 && error == 0)
        error = errno;
    return error;
}

/* Syncs folder, so that a rename in it outlasts a crash: 0, or the errno of the sync. A
 * folder that cannot be opened for reading cannot be synced, and a file system that does not
 * sync folders answers EINVAL; neither makes the write fail. */
static int sync_folder(const char *folder)
{
    const int fd = open(folder[0] != '\0' ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int error = fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    close(fd);
    return error;
}

int velorn_addin_run(struct velorn_addin_args *args, char *error_text, size_t error_size)
{
    if (args->path[0] == '\0') {
        put_text(error_text, error_size, "計算結果ファイルが開かれていません。");
        return 1;
    }
    const size_t length = strlen(args->path);
    char *target = malloc(length + sizeof ".picks.csv");
    char *temporary = malloc(length + sizeof ".picks.csv" + 1 + RANDOM_LENGTH);
    char *folder = malloc(length + 1);
    if (!target || !temporary || !folder) {
        free(target);
        free(temporary);
        free(folder);
        put_text(error_text, error_size, "メモリが足りません。");
        return 1;
    }
    sprintf(target, "%s.picks.csv", args->path);
    const char *slash = strrchr(args->path, '/');
    const size_t folder_length = slash ? (size_t)(slash - args->path) + 1 : 0;
    memcpy(folder, args->path, folder_length);
    folder[folder_length] = '\0';

    /* Written whole or not at all: the old file stays until the new one is complete and on
     * disk, and a failed write leaves no temporary file. The message names the file the
     * user gets and why it was not written. */
    int error = 0;
    const int fd = create_temporary(folder, target, temporary);
    if (fd < 0) {
        error = errno;
    } else {
        error = write_rows(fd, args);
        if (error == 0 && rename(temporary, target) != 0)
            error = errno;
        if (error != 0)
            unlink(temporary);
        else
            error = sync_folder(folder);
    }
    if (error != 0)
        report(error_text, error_size, "ファイルに書き込むことができません。", target, error);
    free(target);
    free(temporary);
    free(folder);
    return error != 0;
}
