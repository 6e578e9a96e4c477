#!/usr/bin/python3
"""Times tessarin on hostile inputs: each run's status, wall seconds, peak
resident memory and the bytes it wrote on standard error.

Two sets, chosen with --set:
- pdf: the hostile PDFs that tessarin/tests/inputs/pdf/hostile_pdfs.py
  writes (a page count that lies, objects nested 10^5 deep in the file, a content stream
  and an object stream, three decompression bombs of 5 GiB, a self-listing
  page tree, a /Parent loop);
- email: one message with a header field of --sizes MB on one line (10^6
  bytes, words of eight letters), read as an .eml file; the field is an
  X-Comment, which the header sentence leaves out, so the run times the
  message's parse rather than the mapping of a long text. And a message with
  a plain part followed by a quoted-printable part of one line of
  --qp-sizes MB, which passes the 64 MiB bound on a message's body parts
  from 64 MB on (the first part is read, the cut told).

Each input runs alone, one engine, with -csv into a fresh output folder,
under an address-space limit (--limit-mb, 4096 by default) and a time limit
(--timeout, 120 s by default); a run killed by the time limit shows status
"timeout", one ended by a signal "signal N". The machine's one-minute load
is printed at the start and end.

usage: bench_hostile_inputs.py BUILD_FOLDER [--set pdf,email] [--sizes 1,2,4,8,50]
                               [--qp-sizes 16,64,128,256,500] [--limit-mb 4096]
                               [--timeout 120] [--only NAME,...]
BUILD_FOLDER holds tessarin/tessarin, encryptor/ts_encrypt and
tessarin/language-data (a Release build).
"""

import argparse
import os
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


def long_qp_part_message(path, megabytes):
    chunk = b"=41=42=43" * 113779  # about 1 MB of one line
    count = max(1, int(megabytes * 1e6) // len(chunk))
    with open(path, "wb") as f:
        f.write(b"From: Ann Example <ann@example.org>\nTo: bob@example.org\nSubject: A long part\n"
                b"Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\n"
                b"The first part is plain text.\n--b\nContent-Type: text/plain\n"
                b"Content-Transfer-Encoding: quoted-printable\n\n")
        for _ in range(count):
            f.write(chunk)
        f.write(b"\n--b--\n")


def run(tessarin, folder, path, limit_mb, timeout):
    out = os.path.join(folder, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    limit = limit_mb << 20

    def bound():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    with open(os.path.join(folder, "log.txt"), "wb") as log, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        child = subprocess.Popen([tessarin, "-if", path, "-csv", "-od", "out"], cwd=folder, stdout=log,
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
    parser.add_argument("--qp-sizes", default="16,64,128,256,500",
                        help="lengths of the quoted-printable line after a plain part, in MB")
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
            for size in args.qp_sizes.split(","):
                path = os.path.join(inputs, "qp-%sMB.eml" % size)
                long_qp_part_message(path, float(size))
                cases.append(("e-mail, %s MB QP line" % size, path))
        print("machine: %d processors, one-minute load %.2f at start; limits %d MB of address space, %g s"
              % (os.cpu_count() or 1, os.getloadavg()[0], args.limit_mb, args.timeout))
        print("%-26s %-10s %9s %11s %14s  %s" % ("input", "status", "wall s", "peak MiB", "stderr bytes",
                                                  "first stderr line"))
        for name, path in cases:
            state, wall, peak, err_bytes, first = run(tessarin, folder, path, args.limit_mb, args.timeout)
            print("%-26s %-10s %9.2f %11.1f %14d  %s" % (name, state, wall, peak, err_bytes, first[:90]))
            os.remove(path)
        print("one-minute load %.2f at end" % os.getloadavg()[0])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    main()
