// A program for the test of the memcheck command: given any argument it keeps one block to its
// end, which memcheck must take for an error, and given none it frees all that it allocates.

namespace {

// Where the block stays reachable to the end, which only memcheck's every kind of leak reports.
int* kept = nullptr;

}  // namespace

int main(int argc, char** /*argv*/) {
  kept = new int(argc);
  if (argc == 1) {
    delete kept;
    kept = nullptr;
  }
  return 0;
}
