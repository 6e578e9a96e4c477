#include "kelvra/kvr_exception.h"

#include <cstdlib>
#include <iostream>
#include <new>

void kvr_exception::operator+=(const std::string& text) noexcept
{
    // Copying strings can only fail by running out of memory; the operation is
    // declared not to throw, so that ends the process.
    context_.push_front(what());
    message_ = text;
}

void kvr_exception::dumpStack(std::ostream& out) const
{
    out << what() << std::endl;
    std::string indent = "  ";
    for (const std::string& line : context_) {
        out << indent << line << std::endl;
        indent += "  ";
    }
}

void kvr_assert(bool condition, const std::string& message)
{
    if (!condition)
        throw kvr_exception(message);
}

namespace kvr {

OutOfMemoryHandler::OutOfMemoryHandler() { std::set_new_handler(&outOfMemoryHandler); }

void outOfMemoryHandler()
{
    std::cout << "Out of Memory Error. Terminating." << std::endl;
    std::exit(1);
}

std::uint64_t availableSystemMemory() { return 0; }

}  // namespace kvr
