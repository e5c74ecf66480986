#include "driver/driver.hpp"

// The program takes no command-line arguments and ignores any that are given.
int main() { return phipsi::run(phipsi::Setup{}); }
