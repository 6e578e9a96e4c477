#pragma once
// The element-nesting check of written HTML pages: a Python html.parser
// handler keeps a stack of open elements and reports every element closed
// out of order or left open, with counts of scripts, tables and rows, how
// often a given hostile text comes back as text or as an attribute value,
// and the picture and page targets. Shared by every test that writes pages.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "test_support/python_runner.h"

namespace test_support {

inline const char* htmlCheckerScript()
{
    return R"PY(
import sys
from html.parser import HTMLParser

VOID = {'area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr'}

class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.errors = []
        self.counts = {}
        self.texts = []
        self.attrs = []
    def handle_starttag(self, tag, attrs):
        self.counts[tag] = self.counts.get(tag, 0) + 1
        self.attrs.extend(v for _, v in attrs)
        if tag not in VOID:
            self.stack.append(tag)
    def handle_startendtag(self, tag, attrs):
        self.counts[tag] = self.counts.get(tag, 0) + 1
        self.attrs.extend(v for _, v in attrs)
    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.errors.append('closed %s with %s open' % (tag, self.stack))
        else:
            self.stack.pop()
    def handle_data(self, data):
        if data.strip():
            self.texts.append(data)

c = Checker()
with open(sys.argv[1], encoding='utf-8') as f:
    c.feed(f.read())
c.close()
if c.stack:
    c.errors.append('left open: %s' % c.stack)
with open(sys.argv[2], encoding='utf-8') as f:
    hostile = f.read()
print('errors', c.errors)
print('scripts', c.counts.get('script', 0))
print('tables', c.counts.get('table', 0), 'rows', c.counts.get('tr', 0))
print('hostile texts', c.texts.count(hostile))
print('hostile attrs', c.attrs.count(hostile))
print('img', [v for v in c.attrs if v.endswith('.png')])
print('href', [v for v in c.attrs if v.endswith('.html')])
)PY";
}

// The checker's report on `page`; `hostile` is the text counted in it. The
// test fails when the checker cannot run.
inline std::string checkHtmlPage(const std::string& page, const std::string& hostile = "<no hostile text>")
{
    const std::string hostileFile = tempPath(".txt", "velk_hostile");
    writeWholeFile(hostileFile, hostile);
    const CommandRun run = runPythonScript(htmlCheckerScript(), {page, hostileFile});
    std::remove(hostileFile.c_str());
    EXPECT_TRUE(run.started) << "cannot run /usr/bin/python3";
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

// The first line of the report: "errors []" for a well-formed page.
inline std::string htmlNestingErrors(const std::string& page)
{
    const std::string report = checkHtmlPage(page);
    return report.substr(0, report.find('\n'));
}

}  // namespace test_support
