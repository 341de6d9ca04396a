/*
 * Collects the arguments from argv[1] on, each converted as file system text.
 */
#include "platform/program_arguments.h"

#include "posix/file_system_text.h"

wxArrayString ProgramArguments(int argc, char** argv) {
    wxArrayString arguments;
    for (int i = 1; i < argc; ++i) arguments.Add(FromFileSystem(argv[i]));
    return arguments;
}
