"""An X window dump (xwd, 24 or 32 bits per pixel, TrueColor) as a PNG, with the standard library alone."""
import struct
import zlib


def _shift(mask):
    return (mask & -mask).bit_length() - 1


def convert(xwd: bytes) -> bytes:
    fields = struct.unpack(">25I", xwd[:100])
    header_size, _, _, depth, width, height = fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32) or depth < 24:
        raise ValueError(f"only TrueColor dumps of 24 or 32 bits per pixel, not {bits_per_pixel} at depth {depth}")
    pixels = xwd[header_size + ncolors * 12:]
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"
    shifts = [(_shift(m), m) for m in (red_mask, green_mask, blue_mask)]
    rows = bytearray()
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        rows.append(0)
        for x in range(0, width * step, step):
            chunk = line[x:x + step]
            value = int.from_bytes(chunk, "little" if order == "<" else "big")
            rows.extend((value & m) >> s for s, m in shifts)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
