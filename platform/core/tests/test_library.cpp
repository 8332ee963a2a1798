// A tiny library for the dynamic-library tests to load.
extern "C" int VorlikTestLibraryAnswer() {
  return 42;
}
