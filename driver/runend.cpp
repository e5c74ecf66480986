/*
 * Ends a run by exception: fatal writes and flushes its report, then throws RunEnd with status 2
 * through endrun.
 */
#include "driver/runend.hpp"

#include "driver/textout.hpp"

namespace phipsi {

void endrun(int status) { throw RunEnd{status}; }

void fatal(std::string_view reason, std::string_view name)
{
    put(errs, "phipsiplot: ");
    put(errs, reason);
    if (!name.empty()) {
        put(errs, ": \"");
        put(errs, name);
        put(errs, "\"");
    }
    put(errs, '\n');
    flush(errs);
    endrun(2);
}

}  // namespace phipsi
