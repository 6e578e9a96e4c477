#!/usr/bin/env python3
"""Writes hostile PDF files, each a well-formed file apart from its one trap.

    hostile_pdfs.py [--small] OUTPUT_FOLDER [NAME ...]

Without names it writes every case. With --small the nesting is 300 levels
deep, the bombs inflate to 2 MiB, the forms fan out 4 levels deep and the
long array and strings are just past their bounds, shapes small enough to
seed a fuzzer. FAN_OUT_DEPTH, LONG_ENTRIES and LONG_STRING_MB size those
shapes, for a benchmark that imports this module. Each file holds one page whose content
shows the words of WORDS, so a reader that survives the trap can be checked
for the page's text. The bombs need no gigabytes on disk: the innermost
Deflate stream is built from one compressed block of spaces repeated, so its
size grows with the inflated size divided by about a thousand.
"""
import sys
import zlib
from pathlib import Path

WORDS = b"Hostile documents still carry readable words"
DEPTH = 100_000
BOMB_BYTES = 5 << 30  # 5 GiB of spaces
FAN_OUT_DEPTH = 16  # forms drawing forms ten times each
LONG_ENTRIES = 10_000_000  # a /Widths array (2^20 is the bound)
LONG_STRING_MB = 100  # one shown string (16 MiB is the bound)


def content(extra=b""):
    return extra + b"BT /F1 12 Tf 72 720 Td (" + WORDS + b") Tj ET\n"


def spaces_deflate(total, prefix=b""):
    """A zlib stream that inflates to `prefix` and then `total` spaces (a
    multiple of 1 MiB)."""
    chunk = b" " * (1 << 20)
    compressor = zlib.compressobj(9)
    head = compressor.compress(prefix) + compressor.flush(zlib.Z_FULL_FLUSH) if prefix else b""
    first = compressor.compress(chunk) + compressor.flush(zlib.Z_FULL_FLUSH)
    block = compressor.compress(chunk) + compressor.flush(zlib.Z_FULL_FLUSH)
    # After a full flush the compressor forgets its window, so every later
    # megabyte compresses to the same bytes: the header of `first`, then the
    # block once per megabyte, then an empty final block and the checksum.
    assert head or first[2:] == block
    count = total >> 20
    n = count << 20
    start = zlib.adler32(prefix)
    a0, b0 = start & 0xFFFF, start >> 16
    # Adler-32 of the prefix followed by n bytes of 0x20, in closed form.
    a = (a0 + n * 0x20) % 65521
    b = (b0 + n * a0 + 0x20 * (n * (n + 1) // 2)) % 65521
    lead = head if prefix else first[:2]
    return lead + block * count + b"\x03\x00" + ((b << 16) | a).to_bytes(4, "big")


class Pdf:
    def __init__(self):
        self.objects = {}

    def add(self, number, body):
        self.objects[number] = body

    def stream(self, number, data, extra=b""):
        self.objects[number] = (b"<< /Length %d " % len(data)) + extra + b">>\nstream\n" + data + b"\nendstream"

    def bytes(self, root=1, size=None):
        out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
        offsets = {}
        for number in sorted(self.objects):
            offsets[number] = len(out)
            out += b"%d 0 obj\n" % number + self.objects[number] + b"\nendobj\n"
        top = max(self.objects) + 1 if size is None else size
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % top
        for number in range(1, top):
            if number in offsets:
                out += b"%010d 00000 n \n" % offsets[number]
            else:
                out += b"0000000000 65535 f \n"
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (top, root, xref)
        return bytes(out)


FONT = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"


def page_pdf(page_extra=b"", pages_count=1, stream_data=None, stream_extra=b"", font=FONT):
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R] /Count %d >>" % pages_count)
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
               b"/Contents 4 0 R " + page_extra + b">>")
    pdf.stream(4, content() if stream_data is None else stream_data, stream_extra)
    pdf.add(5, font)
    return pdf.bytes()


def nested(open_, close, depth):
    return open_ * depth + close * depth


def count_lie():
    return page_pdf(pages_count=2_000_000_000)


def deep_dictionary():
    return page_pdf(page_extra=b"/Deep " + nested(b"<< /A ", b">> ", DEPTH))


def deep_array():
    return page_pdf(page_extra=b"/Deep " + nested(b"[", b"]", DEPTH))


def deep_marked_content():
    # A marked-content property list nested as deep, inside the content stream.
    bdc = b"/Span " + nested(b"<< /A ", b">> ", DEPTH) + b" BDC\n"
    return page_pdf(stream_data=content(bdc) + b"EMC\n")


def bomb_single():
    return page_pdf(stream_data=spaces_deflate(BOMB_BYTES), stream_extra=b"/Filter /FlateDecode ")


def bomb_triple():
    data = spaces_deflate(BOMB_BYTES)
    data = zlib.compress(data, 9)
    data = zlib.compress(data, 9)
    return page_pdf(stream_data=data, stream_extra=b"/Filter [/FlateDecode /FlateDecode /FlateDecode] ")


def font_in_object_stream(deflated):
    """The page's font (object 5) inside an object stream whose deflated
    data `deflated(header)` gives, from the stream's header on."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
               b"/Contents 4 0 R >>")
    pdf.stream(4, content())
    header = b"5 0 "
    pdf.stream(6, deflated(header), b"/Type /ObjStm /N 1 /First %d /Filter /FlateDecode " % len(header))
    # Object 5 is in the object stream: the classic table cannot say so, so
    # the file carries a cross-reference stream instead.
    return with_xref_stream(pdf, compressed={5: (6, 0)})


def bomb_object_stream():
    # The object stream's own bytes: its header, the font, then 5 GiB of spaces.
    return font_in_object_stream(lambda header: spaces_deflate(BOMB_BYTES, prefix=header + FONT + b" "))


def deep_object_stream():
    # The font carries a dictionary nested as deep, inside the compressed data.
    font = FONT[:-2] + b"/Deep " + nested(b"<< /A ", b">> ", DEPTH) + b">>"
    return font_in_object_stream(lambda header: zlib.compress(header + font + b" ", 9))


def with_xref_stream(pdf, compressed):
    out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(pdf.objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + pdf.objects[number] + b"\nendobj\n"
    xref_number = max(list(pdf.objects) + list(compressed)) + 1
    size = xref_number + 1
    rows = bytearray()
    xref_offset = len(out)
    for number in range(size):
        if number == 0:
            rows += bytes([0]) + (0).to_bytes(4, "big") + (65535).to_bytes(2, "big")
        elif number in compressed:
            stream, index = compressed[number]
            rows += bytes([2]) + stream.to_bytes(4, "big") + index.to_bytes(2, "big")
        elif number == xref_number:
            rows += bytes([1]) + xref_offset.to_bytes(4, "big") + (0).to_bytes(2, "big")
        elif number in offsets:
            rows += bytes([1]) + offsets[number].to_bytes(4, "big") + (0).to_bytes(2, "big")
        else:
            rows += bytes([0]) + (0).to_bytes(4, "big") + (0).to_bytes(2, "big")
    out += (b"%d 0 obj\n<< /Type /XRef /Size %d /W [1 4 2] /Root 1 0 R /Length %d >>\nstream\n"
            % (xref_number, size, len(rows)))
    out += rows + b"\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n" % xref_offset
    return bytes(out)


def self_listing_tree():
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>")
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
               b"/Contents 4 0 R >>")
    pdf.stream(4, content())
    pdf.add(5, FONT)
    return pdf.bytes()


def parent_loop():
    # The page's /Parent is a node whose /Parent is the page's node again.
    pdf = Pdf()
    # The page has no resources of its own: finding its font walks the loop.
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [6 0 R] /Count 1 /Parent 6 0 R >>")
    pdf.add(3, b"<< /Type /Page /Parent 6 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>")
    pdf.stream(4, content())
    pdf.add(5, FONT)
    pdf.add(6, b"<< /Type /Pages /Kids [3 0 R] /Count 1 /Parent 2 0 R >>")
    return pdf.bytes()


def damaged(data):
    """The file with every offset of its cross-reference table 16 bytes past
    its object, as a line put in after the header leaves them."""
    start = data.rindex(b"\nxref\n")
    table, rest = data[start:].split(b"trailer", 1)
    lines = table.split(b"\n")
    shifted = [b"%010d %s n " % (int(line[:10]) + 16, line[11:16]) if line.endswith(b" n ") else line for line in lines]
    return data[:start] + b"\n".join(shifted) + b"trailer" + rest


def damaged_deep():
    return damaged(deep_dictionary())


def damaged_bomb():
    return damaged(bomb_single())


def fan_out(leaf, matrix=b"", show=None):
    """A page that shows WORDS, then draws form 6, which draws form 7 ten
    times, and so on FAN_OUT_DEPTH levels down to a form showing `leaf` at
    one spot: 10^FAN_OUT_DEPTH draws of it, if nothing stopped them. The
    form's content starts with the operators `matrix`; `show` shows the
    text in place of a Tj of `leaf`."""
    pdf = Pdf()
    first = 6
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> "
               b"/XObject << /X %d 0 R >> >> /Contents 4 0 R >>" % first)
    pdf.stream(4, content() + b"/X Do\n")
    pdf.add(5, FONT)
    for level in range(FAN_OUT_DEPTH):
        number = first + level
        if level + 1 < FAN_OUT_DEPTH:
            body, resources = b"/X Do " * 10, b"/XObject << /X %d 0 R >>" % (number + 1)
        else:
            shown = show if show is not None else b"(" + leaf + b") Tj"
            body, resources = matrix + b"BT /F1 12 Tf 72 600 Td " + shown + b" ET", b"/Font << /F1 5 0 R >>"
        pdf.stream(number, body, b"/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << " + resources
                   + b" >> ")
    return pdf.bytes()


def fan_out_word():
    return fan_out(b"w")


def fan_out_text():
    return fan_out(WORDS)


def fan_out_degenerate():
    # The words under a matrix that cannot be inverted and takes the lines
    # of the form onto one (0 -1 0 0 0 0 cm).
    return fan_out(WORDS, b"0 -1 0 0 0 0 cm ")


def fan_out_collapsed():
    # The words set apart by kerning (a TJ array), under a matrix that
    # takes the advance away (0 0 -1 0 0 0 cm): every glyph of every draw
    # lands on one point.
    kerned = b"[" + b" -333 ".join(b"(" + word + b")" for word in WORDS.split()) + b"] TJ"
    return fan_out(WORDS, b"0 0 -1 0 0 0 cm ", kerned)


def long_array():
    # The font's /Widths: LONG_ENTRIES numbers.
    return page_pdf(font=FONT[:-2] + b"/FirstChar 0 /Widths [" + b"500 " * LONG_ENTRIES + b"] >>")


def long_string():
    # One shown string of LONG_STRING_MB megabytes in a compressed content
    # stream, before the page's words.
    data = b"BT /F1 12 Tf 72 700 Td (" + b"w" * (LONG_STRING_MB << 20) + b") Tj ET\n" + content()
    return page_pdf(stream_data=zlib.compress(data, 9), stream_extra=b"/Filter /FlateDecode ")


def long_object_stream():
    # The font carries a 20 MiB string inside a compressed object stream.
    font = FONT[:-2] + b"/Long (" + b"x" * (20 << 20) + b") >>"
    return font_in_object_stream(lambda header: zlib.compress(header + font + b" ", 9))


CASES = {
    "count-lie": count_lie,
    "deep-dictionary": deep_dictionary,
    "deep-array": deep_array,
    "deep-marked-content": deep_marked_content,
    "bomb-single": bomb_single,
    "bomb-triple": bomb_triple,
    "bomb-object-stream": bomb_object_stream,
    "deep-object-stream": deep_object_stream,
    "self-listing-tree": self_listing_tree,
    "parent-loop": parent_loop,
    "damaged-deep": damaged_deep,
    "damaged-bomb": damaged_bomb,
    "fan-out-word": fan_out_word,
    "fan-out-text": fan_out_text,
    "fan-out-degenerate": fan_out_degenerate,
    "fan-out-collapsed": fan_out_collapsed,
    "long-array": long_array,
    "long-string": long_string,
    "long-object-stream": long_object_stream,
}


def main():
    global DEPTH, BOMB_BYTES, FAN_OUT_DEPTH, LONG_ENTRIES, LONG_STRING_MB
    args = sys.argv[1:]
    if args[:1] == ["--small"]:
        args = args[1:]
        DEPTH, BOMB_BYTES, FAN_OUT_DEPTH, LONG_ENTRIES, LONG_STRING_MB = 300, 2 << 20, 4, (1 << 20) + 1, 17
    if not args:
        sys.exit(__doc__)
    folder = Path(args[0])
    folder.mkdir(parents=True, exist_ok=True)
    for name in args[1:] or CASES:
        (folder / (name + ".pdf")).write_bytes(CASES[name]())


if __name__ == "__main__":
    main()
