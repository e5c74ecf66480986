// The one exception of the program: an error that ends the run with exit
// status 2. Normal ends are return values; only this unwinds, and the front
// end catches it in one place and reports it on the standard error stream.
#pragma once
#include <stdexcept>
#include <string>

namespace phipsi {

class FatalError : public std::runtime_error {
public:
    // name, when given, is quoted after the reason in the report.
    explicit FatalError(const std::string& reason, std::string name = {})
        : std::runtime_error(reason), name_(std::move(name))
    {
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// The report line: "phipsiplot: reason" and, with a name, ": "name"", then LF.
std::string report_line(const FatalError& e);

}  // namespace phipsi
