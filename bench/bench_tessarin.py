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

usage: bench_tessarin.py BUILD_FOLDER [--files N] [--records N] [--keep]
BUILD_FOLDER holds tessarin/tessarin, encryptor/ts_encrypt and
tessarin/language-data (a Release build, e.g. build/demo after
scripts/tessarin-demo).
"""

import argparse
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


def defaults_with_threads(folder, encrypt, threads):
    with open(os.path.join(EXAMPLE, "defaults.stg.xml"), encoding="utf-8") as f:
        xml = f.read()
    xml = xml.replace("<Settings>", "<Settings>\n    <NThreads>%d</NThreads>" % threads, 1)
    plain = os.path.join(folder, "defaults-bench.xml")
    with open(plain, "w", encoding="utf-8") as f:
        f.write(xml)
    subprocess.run([encrypt, "encrypt", plain, os.path.join(folder, "defaults.stg.enc")], check=True,
                   stdout=subprocess.DEVNULL)


def run(tessarin, folder, threads, encrypt):
    defaults_with_threads(folder, encrypt, threads)
    out = os.path.join(folder, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    arguments = [tessarin, "-if", "bench/texts", "-ift", "csv", "-text_field", "body", "-index_field", "author",
                 "-if", "bench/posts.csv", "-dynetml", "-semantic", "-csv", "-truth", "-od", "out"]
    with open(os.path.join(folder, "tessarin_log_%d.txt" % threads), "wb") as log:
        start = time.perf_counter()
        child = subprocess.Popen(arguments, cwd=folder, stdout=log, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    child.returncode = code
    if code != 1:
        sys.exit("bench_tessarin: tessarin ended with status %d (log in %s)" % (code, folder))
    mapping = 0
    with open(os.path.join(folder, "tessarin_log_%d.txt" % threads), "rb") as log:
        for line in log:
            # Engines log from their own threads, so a line may run into another's text.
            figure = re.match(rb"Mem TS3=(\d+)", line)
            if figure:
                mapping = max(mapping, int(figure.group(1)))
    # ru_maxrss and getrusage's figures are in KiB on Linux.
    return wall, usage.ru_maxrss / 1024.0, mapping / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--files", type=int, default=400)
    parser.add_argument("--records", type=int, default=100000)
    parser.add_argument("--keep", action="store_true", help="keep the working folder")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    tessarin = os.path.join(build, "tessarin", "tessarin")
    encrypt = os.path.join(build, "encryptor", "ts_encrypt")
    language = os.path.join(build, "tessarin", "language-data")
    for needed in (tessarin, encrypt, language):
        if not os.path.exists(needed):
            sys.exit("bench_tessarin: %s not found; build tessarin, ts_encrypt and tessarin_language_data" % needed)

    folder = tempfile.mkdtemp(prefix="bench_tessarin_")
    try:
        subprocess.run([os.path.join(ROOT, "scripts", "tessarin-workdir"), folder, language, encrypt], check=True)
        with open(os.path.join(EXAMPLE, "demo-key.env"), encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#") and "=" in line:
                    name, value = line.split("=", 1)
                    os.environ[name] = value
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
