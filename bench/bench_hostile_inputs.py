#!/usr/bin/python3
"""Times tessarin on hostile inputs: each run's status, wall seconds, peak
resident memory and the bytes it wrote on standard error.

Three sets, chosen with --set:
- pdf: the hostile PDFs that tessarin/tests/inputs/pdf/hostile_pdfs.py
  writes (a page count that lies, objects nested 10^5 deep in the file, a content stream
  and an object stream, three decompression bombs of 5 GiB, a self-listing
  page tree, a /Parent loop);
- email: one message with a header field of --sizes MB on one line (10^6
  bytes, words of eight letters), read as an .eml file; the field is an
  X-Comment, which the header sentence leaves out, so the run times the
  message's parse rather than the mapping of a long text;
- text: one long text per size of --text-sizes (in MB of 10^6 bytes; 1 to 64
  by default), of `harbor crane ` and of `w `, with DocumentWordLimit raised
  past every size so that the whole text is mapped; then the default bound
  (2^23 words) on the largest `w ` text, which cuts it; then two record
  files: a 200 MB field in a column that is not the text column, and 5 MB of
  short records (--csv-scale scales both). For the texts the table gives
  the words, the peak memory above the run's fixed cost (a one-line text's
  peak) in all and per word, and the growth of time and of that memory from
  one size to the next against the growth of the text.

Each input runs alone, one engine, with -csv into a fresh output folder,
under an address-space limit (--limit-mb, 4096 by default) and a time limit
(--timeout, 120 s by default); a run killed by the time limit shows status
"timeout", one ended by a signal "signal N". The machine's one-minute load
is printed at the start and end.

usage: bench_hostile_inputs.py BUILD_FOLDER [--set pdf,email,text] [--sizes 1,2,4,8,50]
                               [--text-sizes 1,2,4,8,16,32,64] [--csv-scale 1]
                               [--limit-mb 4096] [--timeout 120] [--only NAME,...]
BUILD_FOLDER holds tessarin/tessarin, encryptor/ts_encrypt and
tessarin/language-data (a Release build).
"""

import argparse
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PDF_TESTS = os.path.join(ROOT, "tessarin", "tests", "inputs", "pdf")
sys.path.insert(0, PDF_TESTS)

from bench_tessarin import prepare_workdir, tessarin_tools  # noqa: E402


def long_header_message(path, megabytes):
    word = b"headword "
    count = int(megabytes * 1e6) // len(word)
    with open(path, "wb") as f:
        f.write(b"From: Ann Example <ann@example.org>\nTo: bob@example.org\nSubject: A long header\nX-Comment: ")
        f.write(word * count)
        f.write(b"\nContent-Type: text/plain; charset=utf-8\n\nThe body of a message with a long subject line.\n")


def repeated_text(path, unit, megabytes):
    """`unit` repeated to `megabytes` MB (10^6 bytes); answers its words."""
    size = int(megabytes * 1e6)
    count = size // len(unit)
    with open(path, "w", encoding="utf-8") as f:
        f.write(unit * count)
    return count * len(unit.split())


def wide_field_records(path, megabytes):
    """A record file whose first record holds a quoted field of `megabytes` MB
    in the column before the text column, then a short record."""
    phrase = "lorem ipsum dolor "
    with open(path, "w", encoding="utf-8") as f:
        f.write("id,blob,body\n1,\"")
        f.write(phrase * int(megabytes * 1e6 / len(phrase)))
        f.write("\",the harbor crane lifted the boxes\n2,small,another text about the harbor\n")


def short_records(path, megabytes):
    """Records of six to ten words with an author column, `megabytes` MB of
    them; answers their number."""
    rng = random.Random(143)
    words = "harbor crane boat river valley report market bridge tower seed farmer city night rain".split()
    count = size = 0
    with open(path, "w", encoding="utf-8") as f:
        f.write("id,author,body\n")
        while size < megabytes * 1e6:
            body = " ".join(rng.choice(words) for _ in range(rng.randint(6, 10)))
            line = "%d,author%d,%s\n" % (count, count % 300, body)
            f.write(line)
            size += len(line)
            count += 1
    return count


def text_settings(folder, encrypt, word_limit):
    """The example's defaults with one engine and `word_limit` (None: the default bound)."""
    with open(os.path.join(ROOT, "examples", "tessarin", "defaults.stg.xml"), encoding="utf-8") as f:
        xml = f.read()
    extra = "<NThreads>1</NThreads>"
    if word_limit is not None:
        extra += "<DocumentWordLimit>%d</DocumentWordLimit>" % word_limit
    xml = xml.replace("<Settings>", "<Settings>\n    " + extra, 1)
    plain = os.path.join(folder, "defaults-text.xml")
    with open(plain, "w", encoding="utf-8") as f:
        f.write(xml)
    subprocess.run([encrypt, "encrypt", plain, os.path.join(folder, "defaults.stg.enc")], check=True,
                   stdout=subprocess.DEVNULL)


def text_table(tessarin, encrypt, folder, inputs, args):
    """The text set: the long texts by size, the default bound, the record files."""
    sizes = [float(size) for size in args.text_sizes.split(",")]
    text_settings(folder, encrypt, 2147483647)
    fixed_path = os.path.join(inputs, "one-line.txt")
    with open(fixed_path, "w", encoding="utf-8") as f:
        f.write("harbor crane\n")
    state, wall, fixed, _, _ = run(tessarin, folder, fixed_path, args.limit_mb, args.timeout)
    print("fixed cost: a one-line text peaks at %.1f MiB (status %s, %.2f s)" % (fixed, state, wall))
    print("%-14s %7s %10s %-8s %8s %10s %12s %9s %14s  %s" % (
        "text", "MB", "words", "status", "wall s", "peak MiB", "above MiB", "B/word", "growth t / mem",
        "first stderr line"))
    for unit, name in (("harbor crane ", "harbor crane"), ("w ", "w")):
        before = None
        for size in sizes:
            path = os.path.join(inputs, "text-%gMB.txt" % size)
            words = repeated_text(path, unit, size)
            state, wall, peak, _, first = run(tessarin, folder, path, args.limit_mb, args.timeout)
            os.remove(path)
            above = max(peak - fixed, 0.0)
            growth = ""
            if before is not None and before[0] > 0 and before[1] > 0:
                growth = "%.2fx / %.2fx" % (wall / before[0], above / before[1])
            print("%-14s %7g %10d %-8s %8.2f %10.1f %12.1f %9.1f %14s  %s" % (
                name, size, words, state, wall, peak, above, above * 1048576 / max(words, 1), growth, first[:80]),
                flush=True)
            before = (wall, above)
        print("(text %s: each size is %s the one before)" % (name, "/".join(
            "%.2fx" % (b / a) for a, b in zip(sizes, sizes[1:]))))
    text_settings(folder, encrypt, None)
    path = os.path.join(inputs, "text-%gMB.txt" % sizes[-1])
    words = repeated_text(path, "w ", sizes[-1])
    state, wall, peak, _, first = run(tessarin, folder, path, args.limit_mb, args.timeout)
    os.remove(path)
    print("%-14s %7g %10d %-8s %8.2f %10.1f  default bound; stderr: %s" % ("w, bound", sizes[-1], words, state, wall,
                                                                         peak, first[:90]))
    field = os.path.join(inputs, "field.csv")
    wide_field_records(field, 200 * args.csv_scale)
    state, wall, peak, _, first = run(tessarin, folder, field, args.limit_mb, args.timeout,
                                      ["-ift", "csv", "-text_field", "body", "-index_field", "id"])
    os.remove(field)
    print("%-30s %-8s %8.2f %10.1f  %s" % ("csv, %g MB field" % (200 * args.csv_scale), state, wall, peak, first[:90]))
    records = os.path.join(inputs, "records.csv")
    count = short_records(records, 5 * args.csv_scale)
    state, wall, peak, _, first = run(tessarin, folder, records, args.limit_mb, args.timeout,
                                      ["-ift", "csv", "-text_field", "body", "-index_field", "author"])
    os.remove(records)
    print("%-30s %-8s %8.2f %10.1f  %s" % ("csv, %g MB, %d records" % (5 * args.csv_scale, count), state, wall, peak,
                                          first[:90]))


def run(tessarin, folder, path, limit_mb, timeout, options=()):
    out = os.path.join(folder, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    limit = limit_mb << 20

    def bound():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    with open(os.path.join(folder, "log.txt"), "wb") as log, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        child = subprocess.Popen([tessarin] + list(options) + ["-if", path, "-csv", "-od", "out"], cwd=folder,
                                 stdout=log,
                                 stderr=err, preexec_fn=bound)
        timed_out = False
        deadline = start + timeout
        while True:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid != 0:
                break
            if time.perf_counter() > deadline:
                child.kill()
                timed_out = True
                _, status, usage = os.wait4(child.pid, 0)
                break
            time.sleep(0.02)
        wall = time.perf_counter() - start
        err.seek(0, os.SEEK_END)
        err_bytes = err.tell()
        err.seek(0)
        first = err.read(200).split(b"\n", 1)[0].decode("utf-8", "replace")
    if timed_out:
        state = "timeout"
    elif os.WIFSIGNALED(status):
        state = "signal %d" % os.WTERMSIG(status)
    else:
        state = str(os.WEXITSTATUS(status))
    return state, wall, usage.ru_maxrss / 1024, err_bytes, first


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--set", default="pdf,email")
    parser.add_argument("--sizes", default="1,2,4,8,50", help="lengths of the e-mail header field in MB")
    parser.add_argument("--text-sizes", default="1,2,4,8,16,32,64", help="sizes of the long texts in MB")
    parser.add_argument("--csv-scale", type=float, default=1, help="scales the record files of the text set")
    parser.add_argument("--limit-mb", type=int, default=4096)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--only", help="PDF cases to run")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    tessarin, encrypt, language = tessarin_tools(build, "bench_hostile_inputs")
    import hostile_pdfs

    folder = tempfile.mkdtemp(prefix="bench_hostile_")
    try:
        prepare_workdir(folder, language, encrypt, quiet=True)
        inputs = os.path.join(folder, "inputs")
        os.makedirs(inputs)
        cases = []
        sets = args.set.split(",")
        if "pdf" in sets:
            names = args.only.split(",") if args.only else list(hostile_pdfs.CASES)
            subprocess.run([sys.executable, os.path.join(PDF_TESTS, "hostile_pdfs.py"), inputs]
                           + names, check=True)
            cases += [(name, os.path.join(inputs, name + ".pdf")) for name in names]
        if "email" in sets:
            for size in args.sizes.split(","):
                path = os.path.join(inputs, "field-%sMB.eml" % size)
                long_header_message(path, float(size))
                cases.append(("e-mail, %s MB field" % size, path))
        print("machine: %d processors, one-minute load %.2f at start; limits %d MB of address space, %g s"
              % (os.cpu_count() or 1, os.getloadavg()[0], args.limit_mb, args.timeout))
        if cases:
            print("%-26s %-10s %9s %11s %14s  %s" % ("input", "status", "wall s", "peak MiB", "stderr bytes",
                                                      "first stderr line"))
        for name, path in cases:
            state, wall, peak, err_bytes, first = run(tessarin, folder, path, args.limit_mb, args.timeout)
            print("%-26s %-10s %9.2f %11.1f %14d  %s" % (name, state, wall, peak, err_bytes, first[:90]))
            os.remove(path)
        if "text" in sets:
            text_table(tessarin, encrypt, folder, inputs, args)
        print("one-minute load %.2f at end" % os.getloadavg()[0])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    main()
