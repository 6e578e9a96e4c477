#!/usr/bin/python3
"""Times tessarin and velk on hostile inputs: each run's status, wall seconds,
peak resident memory and the bytes it wrote on standard error.

Sets, chosen with --set:
- pdf: the hostile PDFs that tessarin/tests/inputs/pdf/hostile_pdfs.py
  writes (a page count that lies, objects nested 10^5 deep in the file, a content stream
  and an object stream, three decompression bombs of 5 GiB, a self-listing
  page tree, a /Parent loop, a deep value and a bomb behind a table that
  lies, forms drawing forms ten times each 16 levels deep, a /Widths array
  of 10^7 numbers, a shown string of 100 MB, a long string in an object
  stream);
- repair: the damaged fixtures of testdata/tessarin/pdf, which qpdf
  rebuilds in memory, beside an intact file of the same text, and each
  hostile PDF with a classic cross-reference table beside its copy whose
  offsets all point 16 bytes past their objects (so that it is rebuilt);
- growth: the fan-out at 3 to 6 levels, and at 16 levels under decoding
  bounds of 1, 4 and 16 MiB (the setting PDFDecodeLimit); the fan-out whose
  last form shows a line of six words at 5, 6 and 16 levels (6 * 10^4 and
  6 * 10^5 words, and the document bound of 2^23 words), each beside a
  plain text of the same words, so that the reader's share of the peak
  shows against the mapping's; the /Widths array
  at 10^5 to 10^7 entries and the shown string at 8 to 200 MB, below and
  past their bounds (2^20 entries, 16 MiB);
- email: one message with a header field of --sizes MB on one line (10^6
  bytes, words of eight letters), read as an .eml file; the field is an
  X-Comment, which the header sentence leaves out, so the run times the
  message's parse rather than the mapping of a long text. And a message with
  a plain part followed by a quoted-printable part of one line of
  --qp-sizes MB, which passes the 64 MiB bound on a message's body parts
  from 64 MB on (the first part is read, the cut told);
- text: one long text per size of --text-sizes (in MB of 10^6 bytes; 1 to 64
  by default), of `harbor crane ` and of `w `, with DocumentWordLimit raised
  past every size so that the whole text is mapped; then the default bound
  (2^23 words) on the largest `w ` text, which cuts it; then two record
  files: a 200 MB field in a column that is not the text column, and 5 MB of
  short records (--csv-scale scales both); then, under the default bound,
  texts of `harbor crane ` and of one word, `w `, of --bound-sizes MB (80 to
  1000 by default), which the bound cuts, and 4 KiB of words followed by as
  many MB of zero bytes, which the first zero byte ends: a text is read no
  further than that, so their time and peak stay those of the part read
  whatever the size. For the texts the table gives
  the words, the peak memory above the run's fixed cost (a one-line text's
  peak) in all and per word, and the growth of time and of that memory from
  one size to the next against the growth of the text.
- dynetml: velk on DyNetML meta-networks that are large in one direction:
  one node with --properties properties (distinct names, written in a
  scrambled order, so that none lands at the end of the names read so far),
  and --graphs networks of one link each (one per day of a long series). A
  velk script loads each and saves it again (the saved file's SHA-256 is
  printed, so that two builds can be shown to write the same bytes); with
  --measure one the script of the graph series also computes the density of
  its first graph, with --measure every that of every graph.

- quote: velk on a CSV graph whose line 1 opens a quoted cell that never
  closes (`,"a,b,c` over lines `0,1,0,1`; shape "lines"), and on one whose
  line 3 opens it with no line break after it (`,a,b` / `a,0,1` / `"b,1,0`
  and then `x` to the end; shape "line"), of --quote-sizes MB (1 to 1024
  by default; --quote-shapes picks the shapes); velk refuses it ("g.csv,
  line 1: a quoted cell opened here is never closed", line 3), in time
  linear in the file and memory that does not grow with it (the search
  looks ahead through the file rather than holding it, also while the line
  is still read).

- stream: velk on inputs that are no regular files, at the default bound
  (1 GiB, or the available memory when less): /dev/zero as a CSV network
  (refused at its first block), and a named pipe that a writer keeps filling
  as a CSV network, a DyNetML network, a script and a catalogue (each refused
  once it passes the bound); the peak stays near the bound.

Figures (Release builds on one machine of 15 processors shared with other
builds, 4 GB address-space limit; "before" is the build before the bounds
on reading; one-minute load in brackets):
- quote, 1023.4 MB: before 30.1 s and 1,930.5 MiB (the file held whole;
  load 28.7); after 8.0 s and 15.3 MiB (load 28.4), and 0.23 s, 1.82 s at
  15.7 and 255.9 MB. Shape "line" at 21.0, 83.9 and 314.6 MB (20, 80 and
  300 MiB of `x`): while the line reader held such a line, 43.8, 139.4 and
  523.0 MiB (0.09 to 0.89 s; load 11.1); since, 16.1, 15.2 and 15.2 MiB
  (0.04 to 0.35 s; load 11.2); the shape "lines" at the same sizes 15.3 to
  15.6 MiB in both.
- dynetml, 10^6 one-link graphs (153.9 MB), load and save: before 842.8
  MiB, 10.6 s (load 29.0); after 601.9 MiB, 9.8 s (load 32.3); with the
  density of the first graph: before 927.8 MiB, 11.8 s (load 30.7); after
  683.9 MiB, 11.2 s (load 33.3); the saved files are the same bytes. With
  the density of every graph the run still passes the 4 GB limit (3,360
  MiB, status 1): the measures' cost, not the reading's.
- stream: before, each of the five reads until memory runs out (status 1,
  1,928 to 2,059 MiB, 5.8 to 14.2 s; load 19 to 24); after, /dev/zero is
  refused in 0.03 s at 14.4 MiB, the pipes at the bound in 2.1 to 3.4 s at
  1,032 to 1,037 MiB (status 8 for the networks, 6 the script, 4 the
  catalogue; load 25 to 26).

Each input runs alone (tessarin with one engine and -csv) into a fresh
output folder, under an address-space limit (--limit-mb, 4096 by default)
and a time limit (--timeout, 120 s by default); a run killed by the time
limit shows status "timeout", one ended by a signal "signal N". The
machine's one-minute load is printed at the start and end (and after each
velk run).

usage: bench_hostile_inputs.py BUILD_FOLDER [--set pdf,repair,growth,email,text,dynetml,quote,stream]
                               [--growth fan-out,fan-out-text,array,string]
                               [--sizes 1,2,4,8,50] [--qp-sizes 16,64,128,256,500]
                               [--text-sizes 1,2,4,8,16,32,64] [--csv-scale 1] [--bound-sizes 80,240,1000]
                               [--properties 10000,...] [--graphs 10000,...] [--measure one|every]
                               [--quote-sizes 1,16,256,1024] [--quote-shapes lines,line]
                               [--velk PATH] [--limit-mb 4096] [--timeout 120] [--only NAME,...]
BUILD_FOLDER holds tessarin/tessarin, encryptor/ts_encrypt and
tessarin/language-data for the tessarin sets, cli/velk with its
velk_xml_measures.xml for dynetml, quote and stream (a Release build); --velk names another
velk program, with its velk_xml_measures.xml beside it (one kept from an
earlier build, for a table before and after a change).
"""

import argparse
import random
import hashlib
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


def property_node(path, count):
    """One node class of one node with `count` text properties p0000000 ...,
    written in the order i * 7919 mod count (a prime stride, so every name
    comes once and each lands inside the names before it)."""
    stride = 7919 if count % 7919 else 7907
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<DynamicNetwork>\n'
                '<MetaNetwork id="m">\n<nodes>\n<nodeclass type="agent" id="agent">\n<node id="a0">\n')
        f.writelines('<property id="p%07d" type="text" value="v%d"/>\n' % (i * stride % count, i)
                     for i in range(count))
        f.write('</node>\n</nodeclass>\n</nodes>\n<networks>\n</networks>\n</MetaNetwork>\n</DynamicNetwork>\n')


def one_link_graphs(path, count):
    """Two agents and `count` networks day0 ... between them, one link each."""
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<DynamicNetwork>\n'
                '<MetaNetwork id="m">\n<nodes>\n<nodeclass type="agent" id="agent">\n<node id="a0"/>\n'
                '<node id="a1"/>\n</nodeclass>\n</nodes>\n<networks>\n')
        f.writelines('<network sourceType="agent" source="agent" targetType="agent" target="agent" id="day%d" '
                     'isDirected="true">\n<link source="a%d" target="a%d"/>\n</network>\n'
                     % (i, i % 2, 1 - i % 2) for i in range(count))
        f.write('</networks>\n</MetaNetwork>\n</DynamicNetwork>\n')


def velk_script(path, network, measure):
    """A velk script that loads `network` and saves it as out/saved.xml;
    `measure` "one" adds the density of the graph day0, "every" that of
    every graph."""
    graph = '<input><matrix id="day0"/></input>' if measure == "one" else ""
    measure = ('<measures><measure id="density">%s<output><graphLevel filename="out/density.csv" format="csv"/>'
               '</output></measure></measures>' % graph if measure in ("one", "every") else "")
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<velkScript><input><metaMatrix id="m" filename="%s"/>'
                '</input><output>%s<metaMatrices><metaMatrix id="m" filename="out/saved.xml"/></metaMatrices>'
                '</output></velkScript>\n' % (network, measure))


def counts(text):
    return [int(float(n)) for n in text.split(",") if n]


def run_dynetml_set(args, build):
    velk = os.path.abspath(args.velk) if args.velk else os.path.join(build, "cli", "velk")
    if not os.access(velk, os.X_OK):
        sys.exit("bench_hostile_inputs: no velk program at %s; build the target velk" % velk)
    folder = tempfile.mkdtemp(prefix="bench_hostile_dynetml_")
    try:
        cases = [("node, %d properties" % n, property_node, n, "none") for n in counts(args.properties)]
        cases += [("%d one-link graphs" % n, one_link_graphs, n, args.measure) for n in counts(args.graphs)]
        what = {"one": "load and save; density of the first graph", "every": "load and save; density of every graph"}
        what = what.get(args.measure, "load and save")
        print("velk %s (%s); machine: %d processors, one-minute load %.2f at start; limits %d MB of address space, %g s"
              % (velk, what, os.cpu_count() or 1, os.getloadavg()[0], args.limit_mb, args.timeout))
        print("%-26s %-10s %9s %11s %10s %9s %14s  %s" % ("input", "status", "wall s", "peak MiB", "input MB",
                                                           "load", "saved sha256", "first stderr line"))
        script = os.path.join(folder, "script.xml")
        for name, write, count, measure in cases:
            network = os.path.join(folder, "network.xml")
            write(network, count)
            velk_script(script, network, measure)
            size = os.path.getsize(network) / 1e6
            state, wall, peak, err_bytes, first = run([velk, script], folder, args.limit_mb, args.timeout)
            saved = os.path.join(folder, "out", "saved.xml")
            digest = "-"
            if os.path.exists(saved):
                with open(saved, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()[:12]
            print("%-26s %-10s %9.2f %11.1f %10.1f %9.2f %14s  %s" % (name, state, wall, peak, size,
                                                                   os.getloadavg()[0], digest, first[:60]))
            os.remove(network)
        print("one-minute load %.2f at end" % os.getloadavg()[0])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def unclosed_quote_csv(path, megabytes):
    """A CSV graph of `megabytes` MB whose first line opens a quote that
    no later line closes."""
    block = "0,1,0,1\n" * (1 << 17)
    with open(path, "w") as f:
        f.write(',"a,b,c\n')
        for _ in range(max(1, int(megabytes * 1e6) // len(block))):
            f.write(block)


def unclosed_quote_line_csv(path, megabytes):
    """A CSV graph of `megabytes` MB whose line 3 opens a quote that is
    never closed, with no line break after it."""
    block = "x" * (1 << 20)
    with open(path, "w") as f:
        f.write(',a,b\na,0,1\n"b,1,0')
        for _ in range(max(1, int(megabytes * 1e6) // len(block))):
            f.write(block)


def run_quote_set(args, build):
    velk = os.path.abspath(args.velk) if args.velk else os.path.join(build, "cli", "velk")
    if not os.access(velk, os.X_OK):
        sys.exit("bench_hostile_inputs: no velk program at %s; build the target velk" % velk)
    catalogue = os.path.join(os.path.dirname(velk), "velk_xml_measures.xml")
    folder = tempfile.mkdtemp(prefix="bench_hostile_quote_")
    try:
        script = os.path.join(folder, "script.xml")
        with open(script, "w") as f:
            f.write('<velkScript><input><metaMatrix id="net"><matrix sourceType="agent" targetType="agent" id="g">'
                    '<filename>g.csv</filename><format>csv</format></matrix></metaMatrix></input><output>'
                    '<metaMatrices><metaMatrix id="net" filename="out/saved.xml"/></metaMatrices></output>'
                    '</velkScript>\n')
        print("velk %s (an unclosed quote); machine: %d processors, one-minute load %.2f at start; "
              "limits %d MB of address space, %g s" % (velk, os.cpu_count() or 1, os.getloadavg()[0], args.limit_mb,
                                                       args.timeout))
        print("%-6s %-10s %-10s %9s %11s %9s  %s" % ("shape", "input MB", "status", "wall s", "peak MiB", "load",
                                                     "refusal line"))
        writers = {"lines": unclosed_quote_csv, "line": unclosed_quote_line_csv}
        for shape in [n for n in args.quote_shapes.split(",") if n]:
            for megabytes in [float(n) for n in args.quote_sizes.split(",") if n]:
                path = os.path.join(folder, "g.csv")
                writers[shape](path, megabytes)
                size = os.path.getsize(path) / 1e6
                state, wall, peak, _, _ = run([velk, "-m", catalogue, "-s", script], folder, args.limit_mb,
                                              args.timeout)
                with open(os.path.join(folder, "log.txt"), "rb") as log:
                    told = [l for l in log.read().decode("utf-8", "replace").splitlines() if "never closed" in l]
                print("%-6s %-10.1f %-10s %9.2f %11.1f %9.2f  %s" % (shape, size, state, wall, peak,
                                                                   os.getloadavg()[0], (told[0] if told else "-")[:70]))
                os.remove(path)
        print("one-minute load %.2f at end" % os.getloadavg()[0])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def feed_forever(path, data):
    """Opens the named pipe for writing (waiting for its reader) and writes
    `data` over and over until the reader closes it."""
    block = data * max(1, (1 << 16) // len(data))
    try:
        with open(path, "wb") as f:
            while True:
                f.write(block)
    except (BrokenPipeError, OSError):
        pass


def run_stream_set(args, build):
    import threading
    velk = os.path.abspath(args.velk) if args.velk else os.path.join(build, "cli", "velk")
    if not os.access(velk, os.X_OK):
        sys.exit("bench_hostile_inputs: no velk program at %s; build the target velk" % velk)
    catalogue = os.path.join(os.path.dirname(velk), "velk_xml_measures.xml")
    folder = tempfile.mkdtemp(prefix="bench_hostile_stream_")
    try:
        def network_script(name, source, form):
            path = os.path.join(folder, name)
            with open(path, "w") as f:
                output = ('<output><metaMatrices><metaMatrix id="net" filename="out/saved.xml"/></metaMatrices>'
                          '</output>')
                if form == "dynetml":
                    f.write('<velkScript><input><metaMatrix id="net" filename="%s"/></input>%s</velkScript>\n'
                            % (source, output))
                else:
                    f.write('<velkScript><input><metaMatrix id="net"><matrix sourceType="agent" targetType="agent" '
                            'id="g"><filename>%s</filename><format>%s</format></matrix></metaMatrix></input>%s'
                            '</velkScript>\n' % (source, form, output))
            return name

        cases = [
            ("CSV network, /dev/zero", None, None, ["-m", catalogue, "-s", network_script("z.xml", "/dev/zero", "csv")]),
            ("CSV network, pipe", "pipe.csv", b"0,1,0\n",
             ["-m", catalogue, "-s", network_script("c.xml", "pipe.csv", "csv")]),
            ("DyNetML network, pipe", "pipe.xml", b"<a>\n",
             ["-m", catalogue, "-s", network_script("d.xml", "pipe.xml", "dynetml")]),
            ("script, pipe", "pipe.xml", b"<a>\n", ["-m", catalogue, "-s", "pipe.xml"]),
            ("catalogue, pipe", "pipe.xml", b"<a>\n", ["-m", "pipe.xml", "-s", network_script("s.xml", "g.csv", "csv")]),
        ]
        print("velk %s (inputs that are no regular files); machine: %d processors, one-minute load %.2f at start; "
              "limits %d MB of address space, %g s" % (velk, os.cpu_count() or 1, os.getloadavg()[0], args.limit_mb,
                                                       args.timeout))
        print("%-26s %-10s %9s %11s %9s  %s" % ("input", "status", "wall s", "peak MiB", "load", "first stderr line"))
        for name, pipe, data, arguments in cases:
            writer = None
            if pipe:
                path = os.path.join(folder, pipe)
                os.mkfifo(path)
                writer = threading.Thread(target=feed_forever, args=(path, data), daemon=True)
                writer.start()
            state, wall, peak, _, first = run([velk] + arguments, folder, args.limit_mb, args.timeout)
            if pipe:
                # A run that never opened the pipe leaves the writer waiting:
                # open it once for reading to let it go.
                if writer.is_alive():
                    fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
                    os.close(fd)
                writer.join(5)
                os.remove(path)
            print("%-26s %-10s %9.2f %11.1f %9.2f  %s" % (name, state, wall, peak, os.getloadavg()[0], first[:90]),
                  flush=True)
        print("one-minute load %.2f at end" % os.getloadavg()[0])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def repeated_text(path, unit, megabytes):
    """`unit` repeated to `megabytes` MB (10^6 bytes); answers its words."""
    size = int(megabytes * 1e6)
    count = size // len(unit)
    with open(path, "w", encoding="utf-8") as f:
        f.write(unit * count)
    return count * len(unit.split())


def written_text(path, unit, megabytes, lead=""):
    """`lead`, then `unit` repeated to `megabytes` MB, written a piece at a
    time so that a text of gigabytes costs the writer no memory."""
    size = int(megabytes * 1e6)
    piece = unit * max(1, (1 << 20) // len(unit))
    with open(path, "w", encoding="utf-8") as f:
        f.write(lead)
        written = 0
        while written + len(piece) <= size:
            f.write(piece)
            written += len(piece)
        f.write(unit * ((size - written) // len(unit)))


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
    def mapped(path, options=()):
        return run(tessarin_command(tessarin, folder, path, options=options), folder, args.limit_mb, args.timeout)

    sizes = [float(size) for size in args.text_sizes.split(",")]
    text_settings(folder, encrypt, 2147483647)
    fixed_path = os.path.join(inputs, "one-line.txt")
    with open(fixed_path, "w", encoding="utf-8") as f:
        f.write("harbor crane\n")
    state, wall, fixed, _, _ = mapped(fixed_path)
    print("fixed cost: a one-line text peaks at %.1f MiB (status %s, %.2f s)" % (fixed, state, wall))
    print("%-14s %7s %10s %-8s %8s %10s %12s %9s %14s  %s" % (
        "text", "MB", "words", "status", "wall s", "peak MiB", "above MiB", "B/word", "growth t / mem",
        "first stderr line"))
    for unit, name in (("harbor crane ", "harbor crane"), ("w ", "w")):
        before = None
        for size in sizes:
            path = os.path.join(inputs, "text-%gMB.txt" % size)
            words = repeated_text(path, unit, size)
            state, wall, peak, _, first = mapped(path)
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
    state, wall, peak, _, first = mapped(path)
    os.remove(path)
    print("%-14s %7g %10d %-8s %8.2f %10.1f  default bound; stderr: %s" % ("w, bound", sizes[-1], words, state, wall,
                                                                         peak, first[:90]))
    print("%-30s %7s %-8s %8s %10s %14s  %s" % ("text, default bound", "MB", "status", "wall s", "peak MiB",
                                                 "growth t / mem", "first stderr line"))
    lead = "harbor crane " * (4096 // 13)
    for unit, label in (("harbor crane ", "harbor crane"), ("w ", "w"), ("\0", "4 KiB, then zero bytes")):
        before = None
        for size in [float(size) for size in args.bound_sizes.split(",")]:
            path = os.path.join(inputs, "bound-%gMB.txt" % size)
            written_text(path, unit, size, lead if unit == "\0" else "")
            state, wall, peak, _, first = mapped(path)
            os.remove(path)
            growth = "%.2fx / %.2fx" % (wall / before[0], peak / before[1]) if before else ""
            print("%-30s %7g %-8s %8.2f %10.1f %14s  %s" % (label, size, state, wall, peak, growth, first[:80]),
                  flush=True)
            before = (wall, peak)
    field = os.path.join(inputs, "field.csv")
    wide_field_records(field, 200 * args.csv_scale)
    state, wall, peak, _, first = mapped(field, ["-ift", "csv", "-text_field", "body", "-index_field", "id"])
    os.remove(field)
    print("%-30s %-8s %8.2f %10.1f  %s" % ("csv, %g MB field" % (200 * args.csv_scale), state, wall, peak, first[:90]))
    records = os.path.join(inputs, "records.csv")
    count = short_records(records, 5 * args.csv_scale)
    state, wall, peak, _, first = mapped(records, ["-ift", "csv", "-text_field", "body", "-index_field", "author"])
    os.remove(records)
    print("%-30s %-8s %8.2f %10.1f  %s" % ("csv, %g MB, %d records" % (5 * args.csv_scale, count), state, wall, peak,
                                          first[:90]))


def tessarin_command(tessarin, folder, path, settings="", options=()):
    """The tessarin run on `path`; with `settings` (more elements of
    <Settings>) it runs from a settings file, as the tests do, else with
    `options` and -csv."""
    if not settings:
        return [tessarin] + list(options) + ["-if", path, "-csv", "-od", "out"]
    with open(os.path.join(folder, "settings.xml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<Tessarin><Output><Directory>out</Directory><InputFiles><InputFile>%s'
                '</InputFile></InputFiles></Output><Settings>%s<LanguageDetection><DetectLanguages>false'
                '</DetectLanguages></LanguageDetection></Settings></Tessarin>\n' % (path, settings))
    return [tessarin, "settings.xml"]


def run(command, folder, limit_mb, timeout):
    """Runs `command` in `folder` with a fresh, empty folder/out under the
    address-space and time limits; returns the status, wall seconds, peak
    MiB, the bytes written on standard error and its first line."""
    out = os.path.join(folder, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    limit = limit_mb << 20

    def bound():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    with open(os.path.join(folder, "log.txt"), "wb") as log, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        child = subprocess.Popen(command, cwd=folder, stdout=log, stderr=err, preexec_fn=bound)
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
    parser.add_argument("--set", default="pdf,email", help="among pdf, repair, growth, email, text, dynetml, quote, stream")
    parser.add_argument("--quote-sizes", default="1,16,256,1024", help="sizes of the unclosed-quote CSV in MB")
    parser.add_argument("--quote-shapes", default="lines,line",
                        help="shapes of the unclosed-quote CSV, among lines (line breaks after the quote) and line")
    parser.add_argument("--sizes", default="1,2,4,8,50", help="lengths of the e-mail header field in MB")
    parser.add_argument("--text-sizes", default="1,2,4,8,16,32,64", help="sizes of the long texts in MB")
    parser.add_argument("--csv-scale", type=float, default=1, help="scales the record files of the text set")
    parser.add_argument("--bound-sizes", default="80,240,1000",
                        help="sizes in MB of the texts the default bound or a zero byte ends")
    parser.add_argument("--qp-sizes", default="16,64,128,256,500",
                        help="lengths of the quoted-printable line after a plain part, in MB")
    parser.add_argument("--properties", default="1e4,1e5,3e5,1e6", help="property counts of the dynetml node")
    parser.add_argument("--graphs", default="1e4,3e4,1e5", help="graph counts of the dynetml series")
    parser.add_argument("--measure", choices=("none", "one", "every"), default="none",
                        help="dynetml: also the density of the first graph or of every graph")
    parser.add_argument("--velk", help="the velk program of the dynetml set (default: BUILD_FOLDER/cli/velk)")
    parser.add_argument("--limit-mb", type=int, default=4096)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--only", help="PDF cases to run")
    parser.add_argument("--growth", default="fan-out,fan-out-text,array,string",
                        help="growth families to run, among fan-out, fan-out-text, array, string")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    sets = args.set.split(",")
    if "dynetml" in sets:
        run_dynetml_set(args, build)
    if "quote" in sets:
        run_quote_set(args, build)
    if "stream" in sets:
        run_stream_set(args, build)
    if not {"pdf", "repair", "growth", "email", "text"} & set(sets):
        return
    tessarin, encrypt, language = tessarin_tools(build, "bench_hostile_inputs")
    import hostile_pdfs

    folder = tempfile.mkdtemp(prefix="bench_hostile_")
    try:
        prepare_workdir(folder, language, encrypt, quiet=True)
        inputs = os.path.join(folder, "inputs")
        os.makedirs(inputs)
        cases = []  # (name, path, settings)
        if "pdf" in sets:
            names = args.only.split(",") if args.only else list(hostile_pdfs.CASES)
            subprocess.run([sys.executable, os.path.join(PDF_TESTS, "hostile_pdfs.py"), inputs]
                           + names, check=True)
            cases += [(name, os.path.join(inputs, name + ".pdf"), "") for name in names]
        if "repair" in sets:
            fixtures = os.path.join(ROOT, "testdata", "tessarin", "pdf")
            for name in ("qpdf-encrypted", "damaged-xref-offsets", "damaged-truncated-xref"):
                path = os.path.join(inputs, name + ".pdf")
                shutil.copy(os.path.join(fixtures, name + ".pdf"), path)
                cases.append((name, path, ""))
            names = args.only.split(",") if args.only else list(hostile_pdfs.CASES)
            for name in names:
                data = hostile_pdfs.CASES[name]()
                if b"\nxref\n" not in data:
                    continue  # a cross-reference stream: no classic table to shift
                for label, body in ((name, data), ("damaged " + name, hostile_pdfs.damaged(data))):
                    path = os.path.join(inputs, label.replace(" ", "-") + ".pdf")
                    with open(path, "wb") as f:
                        f.write(body)
                    cases.append((label, path, ""))
        if "growth" in sets:
            def write(label, maker, **sizes):
                for key, value in sizes.items():
                    setattr(hostile_pdfs, key, value)
                path = os.path.join(inputs, label.replace(" ", "-").replace(",", "") + ".pdf")
                with open(path, "wb") as f:
                    f.write(maker())
                return path
            kinds = args.growth.split(",")
            for depth in (3, 4, 5, 6) if "fan-out" in kinds else ():
                cases.append(("fan-out, %d levels" % depth,
                              write("fan-out %d" % depth, hostile_pdfs.fan_out_word, FAN_OUT_DEPTH=depth), ""))
            for mib in (1, 4, 16) if "fan-out" in kinds else ():
                cases.append(("fan-out, 16 levels, %d MiB" % mib,
                              write("fan-out 16", hostile_pdfs.fan_out_word, FAN_OUT_DEPTH=16),
                              "<PDFDecodeLimit>%d</PDFDecodeLimit>" % mib))
            line = hostile_pdfs.WORDS + b" "
            bound = 1 << 23  # DocumentWordLimit by default
            for depth in (5, 6, 16) if "fan-out-text" in kinds else ():
                cases.append(("fan-out text, %d levels" % depth,
                              write("fan-out text %d" % depth, hostile_pdfs.fan_out_text, FAN_OUT_DEPTH=depth), ""))
                # The page's own line, then one line per draw of the last
                # form (10^(levels - 1)), up to the bound and the first word
                # past it, as the reader gives them.
                draws = min(10 ** (depth - 1), bound // len(line.split()) + 1)
                path = os.path.join(inputs, "fan-out-text-%d.txt" % depth)
                with open(path, "wb") as f:
                    f.write(line * (draws + 1))
                cases.append(("  same words, plain text", path, ""))
            for entries in (100_000, 1_000_000, 2_000_000, 10_000_000) if "array" in kinds else ():
                cases.append(("array, %d entries" % entries,
                              write("array %d" % entries, hostile_pdfs.long_array, LONG_ENTRIES=entries), ""))
            for mb in (8, 17, 50, 100, 200) if "string" in kinds else ():
                cases.append(("string, %d MB" % mb,
                              write("string %d" % mb, hostile_pdfs.long_string, LONG_STRING_MB=mb), ""))
        if "email" in sets:
            for size in args.sizes.split(","):
                path = os.path.join(inputs, "field-%sMB.eml" % size)
                long_header_message(path, float(size))
                cases.append(("e-mail, %s MB field" % size, path, ""))
            for size in args.qp_sizes.split(","):
                path = os.path.join(inputs, "qp-%sMB.eml" % size)
                long_qp_part_message(path, float(size))
                cases.append(("e-mail, %s MB QP line" % size, path, ""))
        print("machine: %d processors, one-minute load %.2f at start; limits %d MB of address space, %g s"
              % (os.cpu_count() or 1, os.getloadavg()[0], args.limit_mb, args.timeout))
        if cases:
            print("%-32s %-10s %9s %11s %14s  %s" % ("input", "status", "wall s", "peak MiB", "stderr bytes",
                                                      "first stderr line"))
        for index, (name, path, settings) in enumerate(cases):
            state, wall, peak, err_bytes, first = run(tessarin_command(tessarin, folder, path, settings), folder,
                                                      args.limit_mb, args.timeout)
            print("%-32s %-10s %9.2f %11.1f %14d  %s" % (name, state, wall, peak, err_bytes, first[:90]),
                  flush=True)
            # An input that later cases run again stays until the last of them.
            if os.path.exists(path) and all(later != path for _, later, _ in cases[index + 1:]):
                os.remove(path)
        if "text" in sets:
            text_table(tessarin, encrypt, folder, inputs, args)
        print("one-minute load %.2f at end" % os.getloadavg()[0])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    main()
