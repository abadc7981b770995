#!/usr/bin/env python3
"""make_shape.py - seeded boards of one extreme shape each, for the shape table of ratio.sh.

    make_shape.py SHAPE N -o board.net

Writes the $NET source shape (CP932, CR LF, heads wrapped before 75 characters after a ",", as
make_board.py does), or for `protel` a Protel netlist. N is the shape's size:

  one-label N     N records of 10 distinct pins, all with the label SIG: one merged net
  seven-labels N  N records of 10 distinct pins over the labels L1..L7 in turn
  ground N        a ground net of N pins, an analogue ground of N/4 and N/20 two-pin nets
  equal-keys N    N records of two pins, labels N1 N01 N001 N0001 at random: one sort key
  sorted N        N two-pin nets whose labels come in their sorted order
  reverse N       the same nets in the reverse order
  repeated N      N nets of two to four pins, half of all pins repeating an earlier one
  protel N        a Protel netlist of N parts with hyphenated designators, 5 pins each, in
                  component blocks and N two-to-eight-pin nets

The same arguments always give the same bytes.
"""
import argparse
import random


def pins(start, count):
    return [f"U{k}-1" for k in range(start, start + count)]


def one_label(rng, n):
    return [("SIG", [f"U{r}-{p}" for p in range(1, 11)]) for r in range(1, n + 1)]


def seven_labels(rng, n):
    return [(f"L{r % 7 + 1}", [f"U{r}-{p}" for p in range(1, 11)]) for r in range(1, n + 1)]


def ground(rng, n):
    nets = [("GND", [f"C{k}-2" for k in range(1, n + 1)]),
            ("AGND", [f"R{k}-2" for k in range(1, n // 4 + 1)])]
    nets += [(f"Net-(C{k}-Pad1)", [f"C{k}-1", f"R{k}-1"]) for k in range(1, n // 20 + 1)]
    rng.shuffle(nets)
    return nets


def equal_keys(rng, n):
    labels = ["N1", "N01", "N001", "N0001"]
    return [(rng.choice(labels), [f"U{r}-1", f"U{r}-2"]) for r in range(1, n + 1)]


def sorted_nets(rng, n):
    # Eight digits compare as text, so the numbers' order is the labels' sorted order.
    return [(f"S{k:08d}", [f"U{k}-1", f"U{k}-2"]) for k in range(1, n + 1)]


def reverse_nets(rng, n):
    return sorted_nets(rng, n)[::-1]


def repeated(rng, n):
    nets = []
    seen = []
    for k in range(1, n + 1):
        elements = []
        for p in range(rng.randint(2, 4)):
            if seen and rng.random() < 0.5:
                elements.append(rng.choice(seen))
            else:
                elements.append(f"U{k}-{p + 1}")
                seen.append(elements[-1])
        nets.append((f"N{k}", elements))
    return nets


def write_source(nets):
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
    return lines


def write_protel(rng, n):
    lines = []
    for k in range(1, n + 1):
        lines += ["[", f"USB-P{k}", "QFN5", "PART", "", "", "]"]
    free = [(k, p) for k in range(1, n + 1) for p in range(1, 6)]
    rng.shuffle(free)
    at = 0
    for k in range(1, n + 1):
        size = rng.randint(2, 8)
        lines += ["(", f"N{k}"]
        lines += [f"USB-P{ref}-{pin}" for ref, pin in free[at:at + size]]
        lines.append(")")
        at = (at + size) % (len(free) - 8)
    return lines


SHAPES = {"one-label": one_label, "seven-labels": seven_labels, "ground": ground,
          "equal-keys": equal_keys, "sorted": sorted_nets, "reverse": reverse_nets,
          "repeated": repeated}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("shape", choices=sorted(SHAPES) + ["protel"])
    parser.add_argument("n", type=int)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if args.shape == "protel":
        lines = write_protel(rng, max(1, args.n))
    else:
        lines = write_source(SHAPES[args.shape](rng, max(1, args.n)))
    with open(args.output, "wb") as stream:
        stream.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


if __name__ == "__main__":
    main()
