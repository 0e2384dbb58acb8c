#ifndef QUORVANE_TESTS_R_SESSION_H
#define QUORVANE_TESTS_R_SESSION_H

#include <string>
#include <vector>

// The embedded R of the test binary: started once in main(), with R's console
// output captured so that tests can see exactly what reached the console.

// Every write to R's standard console output since the last take, one element
// per write (one Rprintf is one write).
std::vector<std::string> take_console_writes();

// The same writes joined into one text.
std::string take_console_text();

#endif
