#!/usr/bin/python3
"""Times the tessarin program on a generated corpus.

The corpus is built from the words of the bundled example's English texts
(fixed seed, so every run maps the same corpus): several hundred plain-text
files and one CSV of 10^5 records with an author column. The working folder
is the demo's (scripts/tessarin-workdir), with an NThreads setting added to
the encrypted defaults. tessarin runs with the demo's options once with one
engine and once with one engine per processor; each run reports its wall
time, its throughput in MB/s of input (10^6 bytes) and the peak resident
memory of the process (its own rusage, not its parent's), and the peak it
had reached when the mapping ended (the engines' "Mem TS3=" lines), before
the corpus post-processor reads the full concept tables.

With --fortunes the corpus is English prose instead: the fortune files of
Debian's fortunes-min package (scripts/install-deps installs it), as one long
text (the files concatenated), as 35 short texts (the fortunes in order, cut
at fortune boundaries into texts of about 2.8 KB) and as a few hundred such
texts (--many, the fortunes shuffled with a fixed seed for every text). The
long and the short corpus run with one engine, the many texts with one and
with four. Each run reports its links (the run's own NEdges count), the
seconds its engines spent building and writing networks (their "Networks
Generated" and "Networks Written" lines, whole seconds each), the bytes
written, the peak resident memory, and links built and written per second
per engine thread over the whole run. When the build folder has
bench/bench_dynetml_rewrite, velk's own DyNetML writer is timed on the long
run's networks (loaded, then written), the yardstick for the writing. A
document's concepts are linked by their window, so its links grow with its
length; the concepts of one named origin (a CSV or JSON record's author) are
all linked to one another. --save-outputs DIR writes the SHA-256 of each
run's output files to DIR/<corpus>-<engines>.json (with --long to
DIR/long-<size>MB-<options>.json, with --corpus to DIR/corpus.json), and
--compare A B tells whether two such tables (or output folders) are the
same, byte for byte.

With --long, one long plain text per size of --sizes (in MB of 10^6 bytes;
1 and 10 by default) is mapped with one engine, once with -semantic and once
with -csv alone (--options chooses among the two). The text is English-like:
sentences drawn word by word, each word either a new, made-up one with
probability 0.03 or a repeat of a word drawn from those written so far,
starting from the words of the fortunes, so that common words stay common
and the vocabulary keeps growing with the text as a real one does (about
9,000 words in 1 MB, 55,000 in 10 MB). Each run reports its wall and
processor seconds, the seconds it spent building and writing networks, its
peak resident memory, the bytes it wrote and its links; then, per size, the
ratios of -semantic to -csv alone, and, per option, the growth of the
output from one size to the next against the growth of the text. The goal:
-semantic takes at most 1.5 times the time and the peak memory of -csv
alone, and its output grows linearly with the text.

With --corpus, the bundled corpus is mapped as scripts/tessarin-demo maps
it (one engine, the demo's inputs and options), and the run's links, the
bytes of its DyNetML networks and of all its outputs, its seconds and its
peak memory are reported.

With --posts, record files as social-media exports give them: one CSV per
count of --post-counts (thousands of records; 10, 100 and 1000 by default)
of short posts (6 to 30 words drawn from the example's English texts, an
author column of 3,000 names as origin) and one of one-word records, each
mapped with one engine and -csv at the default settings (each record has
the whole word bound, so every record is read). --origins id takes each
record's own id column as its origin instead of the author, so that every
record adds a distinct origin to the concept tables (the case whose corpus
sums grew with the records); --shapes words makes the one-word files alone.
Each run reports its wall and processor
seconds, its peak memory, its log lines and its records per second, then
the growth of the time and of the peak from count to count against the
growth of the records (the exponent of the power law through the two
points; 1 is linear). --save-outputs keeps the digests of each run's
outputs (posts-<count>k.json and words-<count>k.json).

With --export, a JSON Lines export as a platform's API gives it, one post
object a line (an id, created_at, the author's handle and id, lang, source,
the text, its metrics, the hashtags, mentions and links the text holds):
--export-posts posts (10^6 by default, about 670 MB) by --export-authors
authors (50,000), texts of 8 to 40 words drawn from the example's English
texts, a mention, a hashtag or a link (each link its own) in some of them.
It is mapped as docs/tessarin.md shows (-ift json -text_field text -index_field
author -csv) at the default settings, and the run reports its time, its
peak memory and the records it read, from its last progress line.

With --bound, the two long texts that the default bound on a document's
words (2^23) cuts, mapped with one engine and -csv at the default settings:
the PDF of forms drawn within forms that tessarin/tests/inputs/pdf/
hostile_pdfs.py writes (16 levels, each form drawing the next ten times; the
last shows a line of six words, so that the word bound, not the page's
decoding bound, ends it: --fan-out word shows one word instead, which the
decoding bound of 256 MiB cuts first; --fan-out degenerate shows the six
words under `0 -1 0 0 0 0 cm`, a matrix that cannot be inverted and takes
the form's lines onto one; --fan-out collapsed shows them kerned apart in a
TJ array under `0 0 -1 0 0 0 cm`, which takes the advance away, so that
every glyph of every draw lands on one point) and --bound-mb MB of `w `
(1000 by default). Each run reports its status, wall and processor seconds
and peak resident memory; the one-minute load is printed before and after
each.
--save-outputs keeps the digests of their tables (bound-fan-out.json,
bound-w.json). The goal: each within 800 MB, in no more time than before.
Figures (Release builds, one machine of 15 processors shared with other
builds; the build before the smaller entries against the one after, same
inputs, one after the other; one-minute load in brackets):
- fan-out of six words (8,388,608 words read): before 868.5 MiB, 27.6 s
  (load 7.2); after 693.9 MiB, 19.5 s (load 5.8).
- 1000 MB of `w ` (8,388,608 words read): before 874.7 MiB, 13.0 s (load
  6.2); after 688.1 MiB, 9.6 s (load 5.3).
- fan-out of one word (cut at the decoding bound): before 759.1 MiB, 29.6 s
  (load 5.7); after 595.5 MiB, 23.0 s (load 6.0).
- with --long --sizes 50 --options csv (English-like prose, cut at the
  bound): before 1,685.9 MiB, 54.1 s (load 9.4); after 1,492.4 MiB, 49.3 s
  (load 11.6).
The tables of every run are the same bytes before and after.
The fan-outs under matrices that cannot be inverted (--bound-mb 1; load
from 16.5 to 21.1 while other builds ran):
- degenerate: before 694.5 MiB, 14.8 s; after 694.5 MiB, 15.3 s; the same
  tables.
- collapsed: before 2,239.8 MiB, 28.5 s, its words glued into one word of
  every draw's letters, which no word bound cuts; after 694.2 MiB, 16.0 s,
  the tables of the six-word fan-out.

usage: bench_tessarin.py BUILD_FOLDER [--files N] [--records N] [--keep]
       bench_tessarin.py BUILD_FOLDER --fortunes [--many N] [--only long,short,many]
                         [--save-outputs DIR] [--keep]
       bench_tessarin.py BUILD_FOLDER --long [--sizes 1,10] [--options semantic,csv]
                         [--save-outputs DIR] [--keep]
       bench_tessarin.py BUILD_FOLDER --corpus [--save-outputs DIR] [--keep]
       bench_tessarin.py BUILD_FOLDER --bound [--fan-out text|word|degenerate|collapsed]
                         [--bound-mb 1000] [--save-outputs DIR] [--keep]
       bench_tessarin.py BUILD_FOLDER --posts [--post-counts 10,100,1000] [--origins author|id] [--shapes posts,words]
                         [--save-outputs DIR] [--keep]
       bench_tessarin.py BUILD_FOLDER --export [--export-posts 1000000] [--export-authors 50000] [--keep]
BUILD_FOLDER holds tessarin/tessarin, encryptor/ts_encrypt and
tessarin/language-data (a Release build, e.g. build/demo after
scripts/tessarin-demo).
"""

import argparse
import hashlib
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLE = os.path.join(ROOT, "examples", "tessarin")


def vocabulary():
    words = []
    texts = os.path.join(EXAMPLE, "corpus", "texts")
    for name in sorted(os.listdir(texts)):
        if not name.startswith("en-"):
            continue
        with open(os.path.join(texts, name), encoding="utf-8") as f:
            words += re.findall(r"[A-Za-z][A-Za-z'-]*", f.read())
    if not words:
        sys.exit("bench_tessarin: no English example text found")
    return words


def sentence(rng, words, low, high):
    chosen = [rng.choice(words) for _ in range(rng.randint(low, high))]
    chosen[0] = chosen[0][:1].upper() + chosen[0][1:]
    if len(chosen) > 8 and rng.random() < 0.4:
        chosen[len(chosen) // 2] += ","
    return " ".join(chosen) + rng.choice([".", ".", ".", "?", "!"])


def make_corpus(folder, files, records):
    rng = random.Random(20261217)
    words = vocabulary()
    texts = os.path.join(folder, "bench", "texts")
    os.makedirs(texts)
    size = 0
    for i in range(files):
        paragraphs = []
        for _ in range(rng.randint(3, 8)):
            paragraphs.append(" ".join(sentence(rng, words, 5, 24) for _ in range(rng.randint(2, 6))))
        text = "\n\n".join(paragraphs) + "\n"
        path = os.path.join(texts, "text-%04d.txt" % i)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        size += len(text.encode("utf-8"))
    authors = ["author%03d" % a for a in range(500)]
    path = os.path.join(folder, "bench", "posts.csv")
    with open(path, "w", encoding="utf-8") as f:
        f.write("body,author\n")
        for _ in range(records):
            body = sentence(rng, words, 6, 30).replace(",", "")
            f.write("%s,%s\n" % (body, rng.choice(authors)))
    size += os.path.getsize(path)
    return size


FORTUNES = "/usr/share/games/fortunes"
FORTUNE_FILES = ("fortunes", "literature", "riddles")


def fortune_files():
    paths = [os.path.join(FORTUNES, name) for name in FORTUNE_FILES]
    missing = [p for p in paths if not os.path.isfile(p)]
    if missing:
        sys.exit("bench_tessarin: %s not found; run scripts/install-deps (fortunes-min)" % ", ".join(missing))
    return paths


def fortunes():
    """The fortunes of all files in order, each without its '%' line."""
    found = []
    for path in fortune_files():
        with open(path, encoding="utf-8") as f:
            found += [part.strip("\n") for part in re.split(r"^%\n", f.read(), flags=re.M) if part.strip()]
    return found


def write_texts(folder, texts):
    os.makedirs(folder)
    size = 0
    for i, text in enumerate(texts):
        with open(os.path.join(folder, "text-%04d.txt" % i), "w", encoding="utf-8") as f:
            f.write(text)
        size += len(text.encode("utf-8"))
    return size


def cut(pieces, target):
    """Joins pieces, blank line apart, into texts of about `target` bytes."""
    texts, current = [], []
    for piece in pieces:
        current.append(piece)
        if sum(len(p) + 2 for p in current) >= target:
            texts.append("\n\n".join(current) + "\n")
            current = []
    if current:
        texts.append("\n\n".join(current) + "\n")
    return texts


def make_fortune_corpora(folder, many):
    """The long, short and many-text corpora; name -> (folder, texts, bytes)."""
    corpora = {}
    long_text = ""
    for path in fortune_files():
        with open(path, encoding="utf-8") as f:
            long_text += f.read()
    location = os.path.join(folder, "bench", "long")
    corpora["long"] = (location, 1, write_texts(location, [long_text]))
    pieces = fortunes()
    short = cut(pieces, sum(len(p) + 2 for p in pieces) // 36)
    location = os.path.join(folder, "bench", "short")
    corpora["short"] = (location, len(short), write_texts(location, short))
    rng = random.Random(20261218)
    texts = []
    while len(texts) < many:
        shuffled = list(pieces)
        rng.shuffle(shuffled)
        texts += cut(shuffled, len(short[0]))[:-1]
    location = os.path.join(folder, "bench", "many")
    corpora["many"] = (location, many, write_texts(location, texts[:many]))
    return corpora


def defaults_with_threads(folder, encrypt, threads, more=""):
    with open(os.path.join(EXAMPLE, "defaults.stg.xml"), encoding="utf-8") as f:
        xml = f.read()
    xml = xml.replace("<Settings>", "<Settings>\n    <NThreads>%d</NThreads>%s" % (threads, more), 1)
    plain = os.path.join(folder, "defaults-bench.xml")
    with open(plain, "w", encoding="utf-8") as f:
        f.write(xml)
    subprocess.run([encrypt, "encrypt", plain, os.path.join(folder, "defaults.stg.enc")], check=True,
                   stdout=subprocess.DEVNULL)


def timed_run(tessarin, folder, arguments, log_path):
    """tessarin with `arguments` in `folder` into a fresh out/, its output in log_path:
    wall s, the child's rusage, the out folder; exits unless tessarin ends with 1."""
    out = os.path.join(folder, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    with open(log_path, "wb") as log:
        start = time.perf_counter()
        child = subprocess.Popen([tessarin] + arguments + ["-od", "out"], cwd=folder, stdout=log,
                                 stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 1:
        sys.exit("bench_tessarin: tessarin ended with status %d (log in %s)" % (code, log_path))
    return wall, usage, out


def run(tessarin, folder, threads, encrypt):
    defaults_with_threads(folder, encrypt, threads)
    arguments = ["-if", "bench/texts", "-ift", "csv", "-text_field", "body", "-index_field", "author",
                 "-if", "bench/posts.csv", "-dynetml", "-semantic", "-csv", "-truth"]
    log_path = os.path.join(folder, "tessarin_log_%d.txt" % threads)
    wall, usage, _ = timed_run(tessarin, folder, arguments, log_path)
    mapping = 0
    with open(log_path, "rb") as log:
        for line in log:
            # Engines log from their own threads, so a line may run into another's text.
            figure = re.match(rb"Mem TS3=(\d+)", line)
            if figure:
                mapping = max(mapping, int(figure.group(1)))
    # ru_maxrss and getrusage's figures are in KiB on Linux.
    return wall, usage.ru_maxrss / 1024.0, mapping / 1024.0


def run_texts(tessarin, folder, encrypt, corpus, threads, save):
    """One run over a folder of plain texts: wall s, build s, write s, links, output bytes, peak MiB."""
    defaults_with_threads(folder, encrypt, threads)
    log_name = "tessarin_log_%s_%d.txt" % (os.path.basename(corpus), threads)
    wall, cpu, peak, links, written, out = run_once(tessarin, folder,
                                                    ["-if", corpus, "-dynetml", "-semantic", "-csv", "-truth"],
                                                    log_name)
    build, write = network_seconds(os.path.join(folder, log_name))
    save_digests(save, "%s-%d" % (os.path.basename(corpus), threads), out)
    return wall, cpu, build, write, links, written, peak


def save_digests(save, name, out):
    """With --save-outputs, the digests of a run's files (not copies: the many-text outputs take
    gigabytes) go to save/name.json."""
    if save:
        with open(os.path.join(save, name + ".json"), "w") as f:
            json.dump(output_digests(out), f, indent=0, sort_keys=True)


def network_seconds(log_path):
    """The seconds the engines spent building and writing networks, from their log lines (whole seconds each)."""
    build = write = 0.0
    with open(log_path, "rb") as log:
        for line in log:
            figure = re.search(rb"Networks Generated ?([0-9.]+) seconds", line)
            if figure:
                build += float(figure.group(1))
            figure = re.search(rb"Networks Written ?([0-9.]+) seconds", line)
            if figure:
                write += float(figure.group(1))
    return build, write


SYLLABLES = ("ba", "ce", "di", "fo", "gu", "ha", "ke", "li", "mo", "nu", "pa", "re", "si", "to", "vu", "wa",
             "xe", "yo", "za", "bre", "cla", "dro", "fli", "gra", "ple", "stu", "tri", "vo", "lan", "mer")


def long_text(size, seed=20261219):
    """An English-like text of about `size` bytes whose vocabulary grows with its length."""
    rng = random.Random(seed)
    prose = ""
    for path in fortune_files():
        with open(path, encoding="utf-8") as f:
            prose += f.read()
    written = [w.lower() for w in re.findall(r"[A-Za-z][A-Za-z'-]*", prose)]
    known = set(written)

    def new_word():
        while True:
            word = "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 4)))
            if word not in known:
                known.add(word)
                return word

    parts, length = [], 0
    while length < size:
        words = []
        for _ in range(rng.randint(5, 24)):
            word = new_word() if rng.random() < 0.03 else rng.choice(written)
            written.append(word)
            words.append(word)
        words[0] = words[0][:1].upper() + words[0][1:]
        if len(words) > 8 and rng.random() < 0.4:
            words[len(words) // 2] += ","
        sentence = " ".join(words) + rng.choice([".", ".", ".", "?", "!"])
        sentence += "\n\n" if rng.random() < 0.2 else " "
        parts.append(sentence)
        length += len(sentence)
    return "".join(parts)


def run_once(tessarin, folder, arguments, log_name):
    """One tessarin run in `folder` into a fresh out/: wall s, cpu s, peak MiB, links, bytes written, out folder."""
    log_path = os.path.join(folder, log_name)
    wall, usage, out = timed_run(tessarin, folder, arguments, log_path)
    links = None
    with open(log_path, "rb") as log:
        for line in log:
            figure = re.match(rb"NEdges +(\d+)", line)
            if figure:
                links = int(figure.group(1))
    if links is None:
        sys.exit("bench_tessarin: no NEdges line in %s" % log_path)
    written = 0
    for base, _, names in os.walk(out):
        written += sum(os.path.getsize(os.path.join(base, name)) for name in names)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, links, written, out


OPTIONS = {"semantic": ["-semantic"], "csv": ["-csv"]}


def main_long(args, tessarin, encrypt, folder):
    sizes = [float(size) for size in args.sizes.split(",")]
    options = args.options.split(",")
    for option in options:
        if option not in OPTIONS:
            sys.exit("bench_tessarin: unknown option set %s (semantic, csv)" % option)
    defaults_with_threads(folder, encrypt, 1)
    texts = os.path.join(folder, "bench", "long")
    os.makedirs(texts)
    print("machine: %d processors, load average %.2f %.2f %.2f at start" % ((os.cpu_count() or 1,) + os.getloadavg()))
    print("%-8s %9s %-9s %8s %8s %10s %9s %11s %10s" % ("text MB", "words", "options", "wall s", "cpu s",
                                                        "networks s", "peak MiB", "links", "output MB"))
    results = {}
    for size in sizes:
        text = long_text(int(size * 1e6))
        name = "long-%gMB.txt" % size
        with open(os.path.join(texts, name), "w", encoding="utf-8") as f:
            f.write(text)
        vocabulary = len(set(w.lower() for w in re.findall(r"[A-Za-z][A-Za-z'-]*", text)))
        for option in options:
            log_name = "tessarin_log_%s_%s.txt" % (name, option)
            wall, cpu, peak, links, written, out = run_once(tessarin, folder,
                                                            ["-if", os.path.join("bench", "long", name)]
                                                            + OPTIONS[option], log_name)
            save_digests(args.save_outputs, "long-%gMB-%s" % (size, option), out)
            networks = sum(network_seconds(os.path.join(folder, log_name)))
            results[(size, option)] = (wall, peak, written)
            print("%-8g %9d %-9s %8.2f %8.2f %10.0f %9.1f %11d %10.1f" % (size, vocabulary, option, wall, cpu,
                                                                          networks, peak, links, written / 1e6),
                  flush=True)
    if "semantic" in options and "csv" in options:
        for size in sizes:
            semantic, csv = results[(size, "semantic")], results[(size, "csv")]
            print("%g MB: -semantic takes %.2fx the time and %.2fx the peak memory of -csv alone (goal: 1.5x at most)"
                  % (size, semantic[0] / csv[0], semantic[1] / csv[1]))
    for option in options:
        for before, after in zip(sizes, sizes[1:]):
            grown = results[(after, option)][2] / max(results[(before, option)][2], 1)
            print("%s: output %.2fx from %g MB to %g MB, the text %.2fx" % (option, grown, before, after, after / before))
    print("words: the distinct words of the text; networks s: building and writing the networks (the whole "
          "seconds the engine logs); load average %.2f %.2f %.2f at end" % os.getloadavg())


def main_corpus(args, tessarin, encrypt, folder):
    """The bundled corpus, mapped as scripts/tessarin-demo maps it."""
    defaults_with_threads(folder, encrypt, 1)
    arguments = ["-if", "corpus/texts", "-ift", "csv", "-text_field", "body", "-index_field", "author",
                 "-if", "corpus/posts.csv", "-ift", "json", "-text_field", "text", "-index_field", "author",
                 "-if", "corpus/posts.jsonl", "-dynetml", "-semantic", "-csv", "-truth"]
    print("machine: %d processors, load average %.2f %.2f %.2f at start" % ((os.cpu_count() or 1,) + os.getloadavg()))
    wall, cpu, peak, links, written, out = run_once(tessarin, folder, arguments, "tessarin_log_corpus.txt")
    save_digests(args.save_outputs, "corpus", out)
    networks = 0
    for base, _, names in os.walk(out):
        networks += sum(os.path.getsize(os.path.join(base, name)) for name in names if name.endswith(".xml"))
    print("%8s %8s %9s %9s %14s %12s" % ("wall s", "cpu s", "peak MiB", "links", "networks KB", "output KB"))
    print("%8.2f %8.2f %9.1f %9d %14.1f %12.1f" % (wall, cpu, peak, links, networks / 1e3, written / 1e3))
    print("load average %.2f %.2f %.2f at end" % os.getloadavg())


def main_bound(args, tessarin, encrypt, folder):
    """The fan-out PDF and the text of `w `, each cut by the default word bound."""
    sys.path.insert(0, os.path.join(ROOT, "tessarin", "tests", "inputs", "pdf"))
    import hostile_pdfs
    defaults_with_threads(folder, encrypt, 1)
    hostile_pdfs.FAN_OUT_DEPTH = 16
    # Named relative to the working folder, so that the tables (which name
    # their input) of two builds' runs can be compared.
    inputs = {"fan-out": "fan-out.pdf", "w": "w.txt"}
    with open(os.path.join(folder, inputs["fan-out"]), "wb") as f:
        f.write({"word": hostile_pdfs.fan_out_word, "text": hostile_pdfs.fan_out_text,
                 "degenerate": hostile_pdfs.fan_out_degenerate,
                 "collapsed": hostile_pdfs.fan_out_collapsed}[args.fan_out]())
    with open(os.path.join(folder, inputs["w"]), "wb") as f:
        chunk = b"w " * (1 << 19)
        for _ in range(int(args.bound_mb * 1e6) // len(chunk)):
            f.write(chunk)
    print("machine: %d processors" % (os.cpu_count() or 1))
    print("%-10s %7s %8s %8s %9s %12s" % ("input", "status", "wall s", "cpu s", "peak MiB", "load before/after"))
    for name in ("fan-out", "w"):
        out = os.path.join(folder, "out")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        before = os.getloadavg()[0]
        with open(os.path.join(folder, "tessarin_log_bound_%s.txt" % name), "wb") as log:
            start = time.perf_counter()
            child = subprocess.Popen([tessarin, "-if", inputs[name], "-csv", "-od", "out"], cwd=folder, stdout=log,
                                     stderr=subprocess.STDOUT)
            _, status, usage = os.wait4(child.pid, 0)
            wall = time.perf_counter() - start
        print("%-10s %7d %8.2f %8.2f %9.1f %6.2f/%.2f" % (
            name, os.waitstatus_to_exitcode(status), wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0,
            before, os.getloadavg()[0]), flush=True)
        save_digests(args.save_outputs, "bound-" + name, out)


def make_posts(path, count, one_word, rng, words):
    authors = ["user%04d" % a for a in range(3000)]
    with open(path, "w", encoding="utf-8") as f:
        f.write("id,author,text\n")
        for i in range(count):
            body = rng.choice(words) if one_word else sentence(rng, words, 6, 30).replace(",", "")
            f.write("%d,%s,%s\n" % (i, rng.choice(authors), body))


def main_posts(args, tessarin, encrypt, folder):
    """Record files of short posts and of one-word records, at three counts."""
    counts = [int(float(count) * 1000) for count in args.post_counts.split(",")]
    if args.origins not in ("author", "id"):
        sys.exit("bench_tessarin: --origins is author or id")
    # The default settings: each record has the whole word bound.
    defaults_with_threads(folder, encrypt, 1)
    rng = random.Random(20261230)
    words = vocabulary()
    os.makedirs(os.path.join(folder, "bench"), exist_ok=True)
    print("machine: %d processors, load average %.2f %.2f %.2f at start; origins: %s" % (
        (os.cpu_count() or 1,) + os.getloadavg() + (args.origins,)))
    print("%-6s %9s %8s %8s %8s %9s %10s %12s %6s" % ("shape", "records", "MB", "wall s", "cpu s", "peak MiB",
                                                       "log lines", "records/s", "load"))
    shapes = args.shapes.split(",")
    for shape in shapes:
        if shape not in ("posts", "words"):
            sys.exit("bench_tessarin: unknown shape %s (posts, words)" % shape)
    for shape in shapes:
        walls, peaks = [], []
        for count in counts:
            name = "%s-%dk.csv" % (shape, count // 1000)
            path = os.path.join(folder, "bench", name)
            make_posts(path, count, shape == "words", rng, words)
            log_name = "tessarin_log_%s.txt" % name
            wall, usage, out = timed_run(tessarin, folder, ["-ift", "csv", "-text_field", "text", "-index_field",
                                                            args.origins, "-if", os.path.join("bench", name), "-csv"],
                                         os.path.join(folder, log_name))
            save_digests(args.save_outputs, "%s-%dk" % (shape, count // 1000), out)
            with open(os.path.join(folder, log_name), "rb") as log:
                lines = sum(1 for _ in log)
            walls.append(wall)
            peaks.append(usage.ru_maxrss / 1024.0)
            print("%-6s %9d %8.1f %8.2f %8.2f %9.1f %10d %12.0f %6.2f" % (
                shape, count, os.path.getsize(path) / 1e6, wall, usage.ru_utime + usage.ru_stime,
                usage.ru_maxrss / 1024.0, lines, count / wall, os.getloadavg()[0]), flush=True)
            os.remove(path)
            shutil.rmtree(out, ignore_errors=True)
        for (a, ta, pa), (b, tb, pb) in zip(zip(counts, walls, peaks), zip(counts[1:], walls[1:], peaks[1:])):
            print("%s: time %.2fx and peak %.2fx from %d to %d records (%.0fx), time exponent %.2f" % (
                shape, tb / ta, pb / pa, a, b, b / a, math.log(tb / ta) / math.log(b / a)))
    print("load average %.2f %.2f %.2f at end" % os.getloadavg())


def make_export(path, posts, authors, rng, words):
    """A JSON Lines export, one post object a line as a platform's API gives them."""
    handles = ["user%05d" % a for a in range(authors)]
    sources = ["Web App", "Android", "iPhone", "TweetDeck", "Buffer"]
    alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    with open(path, "w", encoding="utf-8") as f:
        for i in range(posts):
            author = rng.randrange(authors)
            text = sentence(rng, words, 8, 40)
            hashtags, mentions, urls = [], [], []
            if rng.random() < 0.3:
                mentioned = handles[rng.randrange(authors)]
                mentions.append({"username": mentioned, "id": str(1000000000 + authors + rng.randrange(authors))})
                text = "@%s %s" % (mentioned, text)
            if rng.random() < 0.2:
                tag = rng.choice(words).lower()
                hashtags.append({"tag": tag})
                text = "%s #%s" % (text, tag)
            if rng.random() < 0.25:
                short = "https://t.co/" + "".join(rng.choice(alphabet) for _ in range(10))
                urls.append({"url": short, "expanded_url": "https://example.org/%d" % i})
                text = "%s %s" % (text, short)
            post = {
                "id": str(1790000000000000000 + i),
                "created_at": "2024-%02d-%02dT%02d:%02d:%02d.000Z" % (1 + i % 12, 1 + i % 28, i % 24, i % 60,
                                                                     (i * 7) % 60),
                "author": handles[author],
                "author_id": str(1000000000 + author),
                "conversation_id": str(1790000000000000000 + i - (i % 5)),
                "lang": "en",
                "source": rng.choice(sources),
                "text": text,
                "public_metrics": {"retweet_count": rng.randrange(50), "reply_count": rng.randrange(10),
                                   "like_count": rng.randrange(500), "quote_count": rng.randrange(5)},
                "entities": {"hashtags": hashtags, "mentions": mentions, "urls": urls},
                "possibly_sensitive": False,
                "reply_settings": "everyone",
                "edit_history_tweet_ids": [str(1790000000000000000 + i)],
            }
            f.write(json.dumps(post) + "\n")


def main_export(args, tessarin, encrypt, folder):
    """A platform-style JSON Lines export mapped at the default settings."""
    defaults_with_threads(folder, encrypt, 1)
    os.makedirs(os.path.join(folder, "bench"), exist_ok=True)
    path = os.path.join(folder, "bench", "posts.jsonl")
    make_export(path, args.export_posts, args.export_authors, random.Random(20261231), vocabulary())
    size = os.path.getsize(path)
    print("machine: %d processors, load average %.2f %.2f %.2f at start" % ((os.cpu_count() or 1,) + os.getloadavg()))
    print("export: %d posts by %d authors, %.1f MB" % (args.export_posts, args.export_authors, size / 1e6))
    log_path = os.path.join(folder, "tessarin_log_export.txt")
    wall, usage, _ = timed_run(tessarin, folder, ["-ift", "json", "-text_field", "text", "-index_field", "author",
                                                  "-if", os.path.join("bench", "posts.jsonl"), "-csv"], log_path)
    read = None
    with open(log_path, "rb") as log:
        for line in log:
            figure = re.match(rb".*posts\.jsonl: (\d+) records?, (\d+) of (\d+) bytes read", line)
            if figure:
                read = (int(figure.group(1)), int(figure.group(2)))
    print("%8s %8s %9s %12s %12s" % ("wall s", "cpu s", "peak MiB", "records", "bytes read"))
    print("%8.2f %8.2f %9.1f %12s %12s" % (wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0,
                                           read[0] if read else "?", read[1] if read else "?"))
    if read is None or read[0] != args.export_posts:
        sys.exit("bench_tessarin: the run did not read every post (log in %s)" % log_path)
    print("load average %.2f %.2f %.2f at end" % os.getloadavg())


def velk_writer_seconds(rewrite, folder):
    """velk's DyNetML writer on the networks of the last run (loaded first, writing alone timed)."""
    networks = []
    for base, _, names in os.walk(os.path.join(folder, "out")):
        networks += [os.path.join(base, name) for name in names if name.endswith(".xml")]
    output = subprocess.run([rewrite] + sorted(networks), stdout=subprocess.PIPE, check=True, text=True).stdout
    return float(output.strip().splitlines()[-1].split()[1])


UUID = re.compile(r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")


def output_digests(folder):
    """Output path -> SHA-256, each text's random folder name replaced by the text's name; a
    .json file holds such a table saved before."""
    if folder.endswith(".json"):
        with open(folder, encoding="utf-8") as f:
            return json.load(f)
    names = {}
    with open(os.path.join(folder, "file_map.csv"), encoding="utf-8") as f:
        for line in f:
            found = UUID.search(line)
            if found:
                names[found.group(0)] = os.path.basename(line.split(",", 1)[0])
    # A record file's row names no network, so its folder is named by its files, "<input>.<kind>.<ext>".
    for entry in os.listdir(folder):
        inside = os.path.join(folder, entry)
        if UUID.fullmatch(entry) and entry not in names and os.path.isdir(inside) and os.listdir(inside):
            names[entry] = min(name.rsplit(".", 2)[0] for name in os.listdir(inside))
    rename = lambda text: UUID.sub(lambda m: names.get(m.group(0), m.group(0)), text)
    digests = {}
    for base, _, found in os.walk(folder):
        for name in found:
            path = os.path.join(base, name)
            digest = hashlib.sha256()
            with open(path, "rb") as f:
                if name == "file_map.csv":
                    digest.update(b"".join(sorted(rename(f.read().decode("utf-8")).encode("utf-8").splitlines(True))))
                else:
                    for block in iter(lambda: f.read(1 << 20), b""):
                        digest.update(block)
            digests[rename(os.path.relpath(path, folder))] = digest.hexdigest()
    return digests


def compare_outputs(before, after):
    """Every output file of two runs (folders, or the .json tables --save-outputs writes) the
    same, byte for byte."""
    old, new = output_digests(before), output_digests(after)
    differ = sorted(set(old) ^ set(new)) + sorted(p for p in set(old) & set(new) if old[p] != new[p])
    for path in differ[:20]:
        print("differs: %s" % path)
    print("%s: %d files, %s" % (after, len(new), "all the same as before" if not differ else "%d differ" % len(differ)))
    return not differ


def main_fortunes(args, tessarin, encrypt, folder):
    corpora = make_fortune_corpora(folder, args.many)
    chosen = args.only.split(",") if args.only else ["long", "short", "many"]
    processors = os.cpu_count() or 1
    print("corpora: " + ", ".join("%s %d text(s) %.1f KB" % (name, corpora[name][1], corpora[name][2] / 1e3)
                                  for name in chosen))
    print("machine: %d processors, load average %.2f %.2f %.2f at start" % ((processors,) + os.getloadavg()))
    print("%-6s %7s %8s %8s %8s %8s %11s %10s %9s %16s" % (
        "corpus", "engines", "wall s", "cpu s", "build s", "write s", "links", "output MB", "peak MiB",
        "Mlinks/s/thread"))
    results = {}
    velk = None
    for name in chosen:
        for threads in ([1, 4] if name == "many" else [1]):
            wall, cpu, build, write, links, written, peak = run_texts(tessarin, folder, encrypt,
                                                                       os.path.join("bench", name), threads,
                                                                       args.save_outputs)
            results[(name, threads)] = wall
            print("%-6s %7d %8.2f %8.2f %8.2f %8.2f %11d %10.1f %9.1f %16.3f" % (
                name, threads, wall, cpu, build, write, links, written / 1e6, peak, links / wall / threads / 1e6),
                flush=True)
            if name == "long" and args.rewrite:
                velk = velk_writer_seconds(args.rewrite, folder)
                print("long: velk's DyNetML writer on the same networks %.2f s; tessarin's writing %.2fx that"
                      % (velk, write / velk if velk > 0 else float("inf")), flush=True)
    if ("many", 1) in results and ("many", 4) in results:
        print("many texts: 4 engines %.2fx as fast as one" % (results[("many", 1)] / results[("many", 4)]))
    print("load average %.2f %.2f %.2f at end" % os.getloadavg())


def tessarin_tools(build, caller):
    """The tessarin program, ts_encrypt and the language data of a Release
    build folder; exits naming the first one missing."""
    tessarin = os.path.join(build, "tessarin", "tessarin")
    encrypt = os.path.join(build, "encryptor", "ts_encrypt")
    language = os.path.join(build, "tessarin", "language-data")
    for needed in (tessarin, encrypt, language):
        if not os.path.exists(needed):
            sys.exit("%s: %s not found; build tessarin, ts_encrypt and tessarin_language_data" % (caller, needed))
    return tessarin, encrypt, language


def prepare_workdir(folder, language, encrypt, quiet=False):
    """Makes `folder` a tessarin working folder with the example's encrypted
    support files, and puts the example's key in the environment."""
    subprocess.run([os.path.join(ROOT, "scripts", "tessarin-workdir"), folder, language, encrypt], check=True,
                   stdout=subprocess.DEVNULL if quiet else None)
    with open(os.path.join(EXAMPLE, "demo-key.env"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#") and "=" in line:
                name, value = line.split("=", 1)
                os.environ[name] = value


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--files", type=int, default=400)
    parser.add_argument("--records", type=int, default=100000)
    parser.add_argument("--keep", action="store_true", help="keep the working folder")
    parser.add_argument("--fortunes", action="store_true", help="the fortune-file corpora instead")
    parser.add_argument("--many", type=int, default=300, help="texts of the many-text fortune corpus")
    parser.add_argument("--only", help="fortune corpora to run, among long, short, many")
    parser.add_argument("--save-outputs",
                        help="write the digests of each --fortunes, --long or --corpus run's outputs to this folder")
    parser.add_argument("--long", action="store_true", help="one long plain text per size, -semantic and -csv")
    parser.add_argument("--sizes", default="1,10", help="sizes of the long texts in MB (10^6 bytes)")
    parser.add_argument("--options", default="semantic,csv", help="option sets of the long texts: semantic, csv")
    parser.add_argument("--corpus", action="store_true", help="the bundled corpus as scripts/tessarin-demo maps it")
    parser.add_argument("--posts", action="store_true", help="record files of short posts and of one-word records")
    parser.add_argument("--post-counts", default="10,100,1000", help="records of the --posts files, in thousands")
    parser.add_argument("--origins", default="author", help="the --posts files' origin column: author or id")
    parser.add_argument("--shapes", default="posts,words", help="the --posts files to make: posts, words")
    parser.add_argument("--export", action="store_true", help="a platform-style JSON Lines export of posts")
    parser.add_argument("--export-posts", type=int, default=1000000, help="posts of the --export file")
    parser.add_argument("--export-authors", type=int, default=50000, help="authors of the --export file")
    parser.add_argument("--bound", action="store_true",
                        help="the fan-out PDF and a text of `w `, each cut by the default word bound")
    parser.add_argument("--fan-out", choices=("text", "word", "degenerate", "collapsed"), default="text",
                        help="the --bound fan-out's last form shows a line of six words, one word, the six words "
                             "under a matrix that cannot be inverted, or the six words kerned apart under a matrix "
                             "that takes the advance away")
    parser.add_argument("--bound-mb", type=float, default=1000, help="size of the --bound text of `w `, in MB")
    parser.add_argument("--compare", nargs=2, metavar=("BEFORE", "AFTER"),
                        help="only compare two saved output folders of one run, byte for byte")
    args = parser.parse_args()
    if args.compare:
        sys.exit(0 if compare_outputs(*args.compare) else 1)
    build = os.path.abspath(args.build)
    tessarin, encrypt, language = tessarin_tools(build, "bench_tessarin")

    folder = tempfile.mkdtemp(prefix="bench_tessarin_")
    try:
        prepare_workdir(folder, language, encrypt)
        args.rewrite = os.path.join(build, "bench", "bench_dynetml_rewrite")
        if not os.access(args.rewrite, os.X_OK):
            args.rewrite = None
        if args.save_outputs:
            args.save_outputs = os.path.abspath(args.save_outputs)
            os.makedirs(args.save_outputs, exist_ok=True)
        if args.long:
            main_long(args, tessarin, encrypt, folder)
            return
        if args.corpus:
            main_corpus(args, tessarin, encrypt, folder)
            return
        if args.bound:
            main_bound(args, tessarin, encrypt, folder)
            return
        if args.posts:
            main_posts(args, tessarin, encrypt, folder)
            return
        if args.export:
            main_export(args, tessarin, encrypt, folder)
            return
        if args.fortunes:
            main_fortunes(args, tessarin, encrypt, folder)
            return
        size = make_corpus(folder, args.files, args.records)
        processors = os.cpu_count() or 1
        load = os.getloadavg()
        print("corpus: %d text files and a CSV of %d records, %.1f MB" % (args.files, args.records, size / 1e6))
        print("machine: %d processors, load average %.2f %.2f %.2f at start" % ((processors,) + load))
        print("%-8s %10s %8s %14s %18s" % ("engines", "wall s", "MB/s", "peak RSS MiB", "mapping peak MiB"))
        for threads in sorted({1, processors}):
            wall, peak, mapping = run(tessarin, folder, threads, encrypt)
            print("%-8d %10.2f %8.2f %14.1f %18.1f" % (threads, wall, size / 1e6 / wall, peak, mapping))
        print("load average %.2f %.2f %.2f at end" % os.getloadavg())
    finally:
        if args.keep:
            print("working folder: %s" % folder)
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
