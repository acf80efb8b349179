#!/usr/bin/python3
# Writes bc6h_unsigned_reference.bin and bc6h_signed_reference.bin with
# Pillow's BCn decoder (Debian python3-pil). Run once from image/testdata/.
#
# Unsigned blocks: 32 of each two-subset mode (partition 0..31 in bits
# 77..81), 16 of each one-subset mode and 4 of each reserved mode, all other
# bits random. Signed blocks: only the two modes whose endpoints are not
# deltas (0x1E, 0x03) and the reserved modes: for delta modes this version of
# the reference does not sign-extend the summed endpoints, so a negative
# endpoint decodes as a large positive one.
# Blocks are redrawn until at least 12 of their 48 output channels lie
# strictly between 0 and 255, so the check is not only about saturation.
import random
from PIL import Image

TWO_SUBSET = [0x00, 0x01, 0x02, 0x06, 0x0A, 0x0E, 0x12, 0x16, 0x1A, 0x1E]
ONE_SUBSET = [0x03, 0x07, 0x0B, 0x0F]
RESERVED = [0x13, 0x17, 0x1B, 0x1F]


def decode(block, signed):
    image = Image.frombytes("RGB", (4, 4), block, "bcn", (6, "BC6HS" if signed else "BC6HU"))
    return bytes(c for texel in image.getdata() for c in texel)


def make_block(rng, mode, partition):
    value = rng.getrandbits(128)
    bits = 2 if mode < 2 else 5
    value = (value & ~((1 << bits) - 1)) | mode
    if partition is not None:
        value = (value & ~(31 << 77)) | (partition << 77)
    return value.to_bytes(16, "little")


def interesting(texels):
    return sum(1 for c in texels if 0 < c < 255) >= 12


def write(path, signed, rng):
    two, one = ([0x1E], [0x03]) if signed else (TWO_SUBSET, ONE_SUBSET)
    plan = [(m, p) for m in two for p in range(32)]
    plan += [(m, None) for m in one for _ in range(16)]
    plan += [(m, None) for m in RESERVED for _ in range(4)]
    blocks, texels = [], []
    for mode, partition in plan:
        for _ in range(2000):
            block = make_block(rng, mode, partition)
            out = decode(block, signed)
            if mode in RESERVED or interesting(out):
                break
        blocks.append(block)
        texels.append(out)
    with open(path, "wb") as f:
        f.write(b"".join(blocks) + b"".join(texels))


rng = random.Random(6)
write("bc6h_unsigned_reference.bin", False, rng)
write("bc6h_signed_reference.bin", True, rng)
