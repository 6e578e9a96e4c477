#!/usr/bin/python3
"""Compares two output folders of the social-media report written from the
same network, one by an earlier build and one by this one (for instance
with velk_twitter_run.py --keep-outputs): every file must be byte-identical
(a page's start time aside), except that

- the later folder may add tweet-list files (<report>-<network>-<agent>-tweets.csv);
- a page may add one paragraph: the sentence under a tweeter table, or the
  sentence after a tweet list cut at 1000 rows, whose total must be 1000
  plus the rows the cut removed and whose CSV file must be there and hold
  them all;
- a page may lose tweet rows numbered above 1000, and nothing else.

Prints what it found and ends with status 1 when anything else differs.

  bench/velk_twitter_compare.py before/velk_out after/velk_out
"""

import difflib
import os
import re
import sys


def files(root):
    out = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if name == "velk_log.txt":  # it holds the clock
                continue
            path = os.path.join(folder, name)
            out[os.path.relpath(path, root)] = path
    return out


def lines(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    text = re.sub(r"Start time: [^<]*", "", text)
    return text, re.sub(r">\s*<", ">\n<", text).split("\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    before, after = files(sys.argv[1]), files(sys.argv[2])
    problems = []
    only_before = sorted(set(before) - set(after))
    only_after = sorted(set(after) - set(before))
    if only_before:
        problems.append("missing after: %s" % ", ".join(only_before))
    for name in only_after:
        if not name.endswith("-tweets.csv"):
            problems.append("new file " + name)
    row = re.compile(r"<tr>\n<td>(\d+)</td>\n(?:(?!<tr>).*\n)*?</tr>\n")
    cut = re.compile(r"<p>The list holds the first 1000 of the influencer&#39;s (\d+) tweets; the file "
                     r"<a href=\"([^\"]+-tweets\.csv)\">[^<]+</a> beside this page holds them all\.</p>")
    note = re.compile(r"<p>The rows per hashtag, per word and per location are statistics over the links[^<]*</p>")
    changed = []
    for name in sorted(set(before) & set(after)):
        old_text, old = lines(before[name])
        new_text, new = lines(after[name])
        if old_text == new_text:
            continue
        changed.append(name)
        if not name.endswith(".html"):
            problems.append("changed " + name)
            continue
        removed, added = [], []
        for line in difflib.unified_diff(old, new, lineterm="", n=0):
            if line.startswith(("---", "+++", "@@")):
                continue
            (removed if line.startswith("-") else added).append(line[1:])
        removed_text = "\n".join(removed) + "\n"
        numbers = [int(m.group(1)) for m in row.finditer(removed_text)]
        rest = row.sub("", removed_text)
        if removed and (not numbers or min(numbers) <= 1000 or rest.strip()):
            problems.append("%s: removed %r" % (name, rest[:200] if rest.strip() else numbers[:3]))
        added_text = "".join(added)
        sentence = cut.fullmatch(added_text)
        if not sentence and not note.fullmatch(added_text):
            problems.append("%s: added %r" % (name, added_text[:200]))
        if sentence:
            total = int(sentence.group(1))
            if total != 1000 + len(numbers):
                problems.append("%s: names %d tweets, cut %d rows" % (name, total, len(numbers)))
            listing = os.path.join(os.path.dirname(after[name]), sentence.group(2))
            if not os.path.exists(listing):
                problems.append("%s: names the missing %s" % (name, sentence.group(2)))
            elif sum(1 for _ in open(listing, encoding="utf-8")) < total + 1:
                problems.append("%s: %s holds fewer than %d rows" % (name, sentence.group(2), total))
    print("%d files before, %d after: %d tweet-list files added, %d pages changed, the rest byte-identical"
          % (len(before), len(after), len(only_after), len(changed)))
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print("every change is a sentence added or a tweet list cut at 1000 rows")


if __name__ == "__main__":
    main()
