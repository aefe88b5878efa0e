#pragma once

namespace nuvelo::test {

// Creates the one QApplication of the test program on first use (fonts,
// painting and widgets need it); later calls do nothing.
void EnsureQtApplication();

}  // namespace nuvelo::test
