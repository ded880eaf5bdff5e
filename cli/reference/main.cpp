// kelvara-cli-reference: writes the files the build makes from kelvara-cli's command table.
//   kelvara-cli-reference bash-completion FILE   the bash completion
//   kelvara-cli-reference man-sections FILE      the commands' section of the manual page,
//                                                for help2man --include

#include "CompletionScript.h"
#include "ManSections.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kelvara-cli-reference bash-completion|man-sections FILE\n");
        return 2;
    }
    QByteArray text;
    if (std::strcmp(argv[1], "bash-completion") == 0)
        text = kv::cli::completionScript();
    else if (std::strcmp(argv[1], "man-sections") == 0)
        text = kv::cli::manSections();
    else {
        std::fprintf(stderr, "kelvara-cli-reference: unknown file kind '%s'\n", argv[1]);
        return 2;
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(text.constData(), 1, size_t(text.size()), out) != size_t(text.size()) ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "kelvara-cli-reference: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
