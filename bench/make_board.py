#!/usr/bin/env python3
"""make_board.py - a seeded, realistic synthetic board in netconv's $NET source shape.

    make_board.py --nets 200000 --seed 1 -o board.net

Writes CP932 bytes with CR LF line ends: "$NET", one head "LABEL   ;REF-PIN,..." per net with
continuation lines of ten spaces, wrapped before 75 characters after a ",", and "$END". The
same arguments always give the same bytes.

The board looks like the real ones netconv converts: parts by count about 39% capacitors, 32%
resistors, 4.5% ICs (up to BGAs with ball names A1..AY34), connectors, diodes, inductors and
the odd switch or crystal; each part's pins are used once; a third of all pins sit on power
rails (GND alone a fifth: one huge net); the other pins form signal nets of mostly two pins
(one pin 18%, two 51%, three 17%, four 7.5%, then up to 64). Labels mix KiCad's automatic
Net-(R12-Pad1) names, hierarchical /sheet/SIGNAL names (a few on Japanese-named sheets) and
plain global labels. A few labels are given to two separate nets, and a few pins appear twice,
as on real boards, so the repeated-label and repeated-pin reports are exercised too.
"""
import argparse
import random
import sys

ROWS = [c for c in "ABCDEFGHJKLMNPRTUVWY"]
ROWS += [a + b for a in "ABCDEFGHJ" for b in ROWS[:20]]

SHEETS = ["cpu", "power", "memory", "usb", "lan", "video", "audio", "sensor", "io", "clock"]
JAPANESE_SHEETS = ["電源", "表示", "通信", "入出力"]
SIGNALS = ["DATA", "ADDR", "CLK", "EN", "RST", "IRQ", "TX", "RX", "SDA", "SCL", "CS", "PWM",
           "SENSE", "LED", "BTN", "GPIO", "AIN", "DQ", "DQS_P", "DQS_N"]
RAILS = ["+3V3", "+1V8", "+5V", "+1V2", "VCC", "+12V", "VBUS", "+2V5", "VDDIO", "AGND",
         "+1V0", "VREF", "-5V", "VBAT", "+3V3A", "VTT"]


def part_kinds():
    """(reference prefix, share by count, pin count chooser, BGA balls)."""
    two = lambda r: 2
    ic = lambda r: r.choice((3, 5, 6, 8, 8, 10, 14, 16, 20, 24, 32, 48, 64, 100, 144, 208))
    conn = lambda r: r.choice((2, 3, 4, 6, 8, 10, 16, 20, 26, 40, 50, 80))
    return [
        ("C", 0.39, two, False), ("R", 0.32, two, False), ("U", 0.04, ic, False),
        ("U", 0.005, lambda r: r.choice((10, 14, 17, 22, 26)), True),
        ("D", 0.03, two, False), ("L", 0.02, two, False), ("FB", 0.015, two, False),
        ("J", 0.025, conn, False), ("P", 0.01, conn, False),
        ("SW", 0.01, lambda r: r.choice((2, 4)), False), ("Q", 0.01, lambda r: 3, False),
        ("TP", 0.01, lambda r: 1, False), ("LED", 0.008, two, False),
        ("Y", 0.005, lambda r: r.choice((2, 4)), False), ("RN", 0.005, lambda r: 8, False),
    ]


def make_pins(rng, wanted):
    """Component pins "REF-PIN", each once, until there are at least `wanted`."""
    kinds = part_kinds()
    weights = [k[1] for k in kinds]
    counters = {}
    pins = []
    while len(pins) < wanted:
        prefix, _, count, bga = rng.choices(kinds, weights)[0]
        counters[prefix] = counters.get(prefix, 0) + 1
        ref = f"{prefix}{counters[prefix]}"
        n = count(rng)
        if bga:
            pins.extend(f"{ref}-{ROWS[row]}{col}" for row in range(n) for col in range(1, n + 1))
        else:
            pins.extend(f"{ref}-{p}" for p in range(1, n + 1))
    return pins


def signal_size(rng):
    x = rng.random()
    for size, share in ((1, 0.18), (2, 0.51), (3, 0.17), (4, 0.075), (5, 0.03), (6, 0.01)):
        if x < share:
            return size
        x -= share
    return rng.randint(7, 64)


def label(rng, kind, k):
    if kind < 0.45:
        return f"Net-(R{k}-Pad{rng.randint(1, 2)})"
    if kind < 0.55:
        return f"unconnected-(U{k}-Pad{rng.randint(1, 99)})"
    if kind < 0.552:
        return f"/{rng.choice(JAPANESE_SHEETS)}/{rng.choice(SIGNALS)}{k}"
    if kind < 0.85:
        return f"/{rng.choice(SHEETS)}/{rng.choice(SIGNALS)}{k}"
    return f"{rng.choice(SIGNALS)}{k}"


def board(nets, seed):
    rng = random.Random(seed)
    rails = min(len(RAILS) + 1, max(1, nets // 1000 + 1))
    signal_sizes = [signal_size(rng) for _ in range(nets - rails)]
    signal_pins = sum(signal_sizes)
    # Power takes a third of all pins: GND a fifth, the other rails the rest by a Zipf law.
    power_pins = signal_pins // 2
    zipf = [1.0 / (k + 1) for k in range(rails - 1)]
    gnd = power_pins * 3 // 5 if rails > 1 else power_pins
    rail_sizes = [gnd] + [max(1, int((power_pins - gnd) * z / sum(zipf))) for z in zipf]
    pins = make_pins(rng, signal_pins + sum(rail_sizes))
    rng.shuffle(pins)

    out = []
    at = 0
    for k, size in enumerate(rail_sizes):
        out.append(["GND" if k == 0 else RAILS[k - 1], pins[at:at + size]])
        at += size
    for k, size in enumerate(signal_sizes):
        out.append([label(rng, rng.random(), k + 1), pins[at:at + size]])
        at += size
    # The defects of real boards, rarely: a label on two separate nets, a pin in two nets.
    for k in range(rails, len(out)):
        x = rng.random()
        if x < 0.002 and k > rails:
            out[k][0] = out[rng.randrange(rails, k)][0]
        elif x < 0.003:
            out[k][1].append(rng.choice(out[rng.randrange(rails, len(out))][1]))
    rng.shuffle(out)
    return out


def write(nets, stream):
    lines = ["$NET"]
    for name, elements in nets:
        line = f"{name}   ;"
        for i, element in enumerate(elements):
            piece = element + ("," if i + 1 < len(elements) else "")
            if len(line) + len(piece) >= 75 and not line.endswith(";"):
                lines.append(line)
                line = " " * 10
            line += piece
        lines.append(line)
    lines.append("$END")
    stream.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nets", type=int, required=True, help="number of nets (at least 1)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("-o", "--output", help="output file (default: standard output)")
    args = parser.parse_args()
    nets = board(max(1, args.nets), args.seed)
    if args.output:
        with open(args.output, "wb") as stream:
            write(nets, stream)
    else:
        write(nets, sys.stdout.buffer)


if __name__ == "__main__":
    main()
