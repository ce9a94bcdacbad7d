// arcpack: makes the edition's ".ARC" archives ("SOUNDS.ARC", "MUSIC.ARC", "FONTS.ARC", "IMAGES.ARC")
// from loose files, lists them and extracts from them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/arcpack/arcpack.h"

namespace {

// Returns 2 so that a script can tell a malformed command line from an operation that failed, for
// which Fail returns 1.
int Usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  arcpack pack <folder> <archive.ARC>     pack every file under folder (names relative to it)\n"
               "  arcpack list <archive.ARC>              list the entries: offset, size, name\n"
               "  arcpack extract <archive.ARC> <folder> [entry...]\n"
               "                                          extract the entries (all when none is named)\n");
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "arcpack: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  std::string error;
  // argc counts the program name too, so "arcpack pack in out.ARC" gives 4. A known command with
  // the wrong count matches no branch and ends at the final Usage call.
  if (command == "pack" && argc == 4) {
    std::vector<arcpack::Row> rows;
    if (!arcpack::PackFolder(argv[2], argv[3], &rows, &error)) return Fail(error);
    for (const arcpack::Row& r : rows) {
      // This runs after packing has succeeded, so it only warns on stderr and the exit status
      // stays 0.
      if (r.name.find('.') == std::string::npos)
        std::fprintf(stderr, "arcpack: warning: \"%s\" has no extension; the game looks names up with one\n",
                     r.name.c_str());
    }
    std::printf("%s: %zu entries\n", argv[3], rows.size());
    return 0;
  }
  if (command == "list" && argc == 3) {
    std::vector<arcpack::Row> rows;
    if (!arcpack::ReadDirectory(argv[2], &rows, &error)) return Fail(error);
    for (const arcpack::Row& r : rows) std::printf("%10u %10u  %s\n", r.offset, r.size, r.name.c_str());
    return 0;
  }
  if (command == "extract" && argc >= 4) {
    // With argc 4 both pointers are equal and the list is empty, which stands for every entry; the
    // argc >= 4 test keeps this range valid.
    std::vector<std::string> names(argv + 4, argv + argc);
    std::vector<std::string> written;
    // The names go before the folder here, the reverse of the command line.
    if (!arcpack::Extract(argv[2], names, argv[3], &written, &error)) return Fail(error);
    for (const std::string& w : written) std::printf("%s\n", w.c_str());
    return 0;
  }
  return Usage();
}
