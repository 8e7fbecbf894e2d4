/* An example add-in module: writes the current step, item and picked objects of the open
 * result as a CSV file beside it (<result>.picks.csv), one row per picked object. */
#include "velorn_addin.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Velorn shows the message under the module's name: what went wrong, then the file. */
static void report(char *error_text, size_t error_size, const char *what, const char *path)
{
    snprintf(error_text, error_size, "%s\n%s", what, path);
}

int velorn_addin_run(struct velorn_addin_args *args, char *error_text, size_t error_size)
{
    if (args->path[0] == '\0') {
        snprintf(error_text, error_size, "計算結果ファイルが開かれていません。");
        return 1;
    }
    const size_t length = strlen(args->path);
    char *target = malloc(length + sizeof ".picks.csv");
    char *temporary = malloc(length + sizeof ".picks.csv.tmp");
    if (!target || !temporary) {
        free(target);
        free(temporary);
        snprintf(error_text, error_size, "メモリが足りません。");
        return 1;
    }
    sprintf(target, "%s.picks.csv", args->path);
    sprintf(temporary, "%s.tmp", target);

    /* Written whole or not at all: the old file stays until the new one is complete, and a
     * failed write leaves no temporary file. The message names the file the user gets. */
    int failed = 1;
    FILE *out = fopen(temporary, "w");
    if (out) {
        fprintf(out, "step,item,kind,object\n");
        const int32_t rows = args->pick_count > 0 ? args->pick_count : 1;
        for (int32_t i = 0; i < rows; ++i) {
            fprintf(out, "%d,%d,%d,", (int)*args->step, (int)*args->item, (int)args->pick_kind);
            if (args->pick_count > 0)
                fprintf(out, "%d", (int)args->picks[i]);
            fputc('\n', out);
        }
        const int unwritten = ferror(out);
        failed = fclose(out) != 0 || unwritten || rename(temporary, target) != 0;
        if (failed)
            remove(temporary);
    }
    if (failed)
        report(error_text, error_size, "ファイルに書き込むことができません。", target);
    free(target);
    free(temporary);
    return failed;
}
