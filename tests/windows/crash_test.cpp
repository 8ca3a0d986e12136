// The Wine runner's own check (run_under_wine.sh): tests that end their program before it has
// run them all, as a fault does. A run of either must count as failed. Under 32-bit Wine a
// program that faults can end with status 0 when Wine's crash debugger handles the fault, so
// the runner turns the debugger off and trusts a run only with GoogleTest's report written,
// which happens at the end.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

namespace {

TEST(EndsEarly, WritesToAPageWithoutAccess) {
  auto* page = static_cast<volatile int*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
  ASSERT_NE(page, nullptr);
  *page = 1;
}

TEST(EndsEarly, ExitsWithStatusZero) { std::_Exit(0); }

}  // namespace
