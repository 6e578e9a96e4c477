#include "kelvra/progress.h"

#include "kelvra/kvr_exception.h"

namespace kvr {

bool Progressable::isCancelled()
{
    return progress != nullptr && progress->isCancelled();
}

}  // namespace kvr

namespace velk {

void CProgress::reset()
{
    org = 0;
    orgs = 0;
    step = 0;
    steps = 0;
}

void CProgress::orgName(const std::string& n)
{
    name = n;
}

void CProgress::totalOrgs(int n)
{
    orgs = n;
}

void CProgress::nextOrg()
{
    ++org;
    step = 0;
}

void CProgress::total(int n)
{
    steps = n;
    step = 0;
}

void CProgress::advance(const std::string& message, int value)
{
    step = value;
    writeLine(step, 100, message);
}

void CProgress::advance(const std::string& message)
{
    writeLine(step, steps, message);
    ++step;
}

void CProgress::status(const std::string& message)
{
    writeLine(step, steps, message);
}

void CProgress::setIndeterminate(const std::string& message, bool /*flag*/)
{
    std::ostream& out = getStream();
    out << message << std::endl;
}

std::ostream& CProgress::getStream()
{
    if (stream == nullptr) throw kvr_exception("Null stream.");
    return *stream;
}

void CProgress::writeLine(int stepValue, int stepsValue, const std::string& message)
{
    std::ostream& out = getStream();
    // Built as one string with locale-independent integer text, then written at once.
    std::string line;
    line.reserve(32 + name.size() + message.size());
    line += std::to_string(org);
    line += ',';
    line += std::to_string(orgs);
    line += ',';
    line += std::to_string(stepValue);
    line += ',';
    line += std::to_string(stepsValue);
    line += ',';
    line += name;
    line += ',';
    line += message;
    out << line << std::endl;
}

}  // namespace velk
