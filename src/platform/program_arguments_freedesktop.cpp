/*
 * Collects the arguments after the program's name, each converted as file system text.
 */
#include "platform/posix_text_freedesktop.h"
#include "platform/program_arguments.h"

wxArrayString ProgramArguments(int argc, char** argv) {
    wxArrayString arguments;
    for (int i = 1; i < argc; ++i) arguments.Add(FromFileSystem(argv[i]));
    return arguments;
}
