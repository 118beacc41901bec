#include <cstdio>

int main() {
  std::puts("quillfen-cli");
  return 0;
}
