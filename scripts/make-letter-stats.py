#!/usr/bin/env python3
"""Counts the letter pairs of the languages written in windows-1250 and windows-1252 from Debian's hunspell
word lists, for the GEDCOM reader to tell the two code pages apart, and keeps a sample of words left out of
the counts for its test.

    python3 scripts/make-letter-stats.py [--dicts /usr/share/hunspell] [--check]

Every language has two tables: one of all its words, one of its names (the list's capitalised entries, where
it holds at least MIN_NAMES of them), since names end otherwise than words. Only words with a letter that
reads otherwise in the other code page are scored; the others are the same text in both.

Writes src/gedcom/letter_stats_table.inc and tests/data/gedcom_held_out_words.txt; with --check it writes
nothing and prints, per language, how many files of one, two and twelve persons made of the held-out words
the table reads right, and how many held-out names that end in a letter read otherwise in the other code
page. Needs python3 and the packages hunspell-pl hunspell-cs hunspell-sk hunspell-hu hunspell-hr
hunspell-sl hunspell-ro hunspell-fr hunspell-it hunspell-es hunspell-pt-pt hunspell-pt-br hunspell-ca
hunspell-de-de hunspell-nl hunspell-da hunspell-no hunspell-sv hunspell-is myspell-et.
"""

import argparse
import math
import os
import unicodedata
import zlib

PAGES = {"cp1250": "windows-1250", "cp1252": "windows-1252"}

# Language: code page, word lists.
LANGUAGES = {
    "pl": ("cp1250", ["pl_PL"]),
    "cs": ("cp1250", ["cs_CZ"]),
    "sk": ("cp1250", ["sk_SK"]),
    "hu": ("cp1250", ["hu_HU"]),
    "hr": ("cp1250", ["hr_HR"]),
    "sl": ("cp1250", ["sl_SI"]),
    "ro": ("cp1250", ["ro_RO"]),
    "fr": ("cp1252", ["fr"]),
    "it": ("cp1252", ["it_IT"]),
    "es": ("cp1252", ["es_ES"]),
    "pt": ("cp1252", ["pt_PT", "pt_BR"]),
    "ca": ("cp1252", ["ca"]),
    "de": ("cp1252", ["de_DE"]),
    "nl": ("cp1252", ["nl"]),
    "da": ("cp1252", ["da_DK"]),
    "no": ("cp1252", ["nb_NO", "nn_NO"]),
    "sv": ("cp1252", ["sv_SE"]),
    "is": ("cp1252", ["is_IS"]),
    "et": ("cp1252", ["et_EE"]),
}

# Names whose letters read alike in both code pages, placed beside the telling words in the test.
ALIKE_LANGUAGES = ["de", "hu", "pl", "cs", "es", "fr", "sv"]
ALIKE_NAMES = 60  # per language
# Held-out names that end in a letter read otherwise in the other code page, written for the test.
ENDING_LANGUAGES = ["it"]

HELD_OUT_PERCENT = 10  # of every language's words, chosen by a hash of the word and never counted
NAME_HELD_OUT_PERCENT = 30  # of its names: fewer names than words end in a telling letter
MIN_NAMES = 1000  # capitalised entries a list needs for a table of names
NAMES_SHARE = 0.8  # of a names table's pair probabilities from the names, the rest from all words
SAMPLE_WORDS = 600  # held-out words per language kept for the test
SMOOTHING = 1e-7  # added to every pair's share of a language's pairs
SCALE = 10  # a stored cost is -log2(probability) * SCALE, at most 255

BOUNDARY, FOREIGN = 0, 1  # a word's start or end; a letter the language does not write

ROMANIAN_COMMA_BELOW = str.maketrans("șțȘȚ", "şţŞŢ")  # windows-1250 has the cedilla forms only


def dic_encoding(aff_path):
    with open(aff_path, "rb") as f:
        for raw in f:
            line = raw.decode("latin-1").replace("\xef\xbb\xbf", "").strip()
            if line.startswith("SET "):
                return line.split()[1]
    return "ISO8859-1"


def is_name_letter(c):
    return c.isalpha() and c not in "ªºµ"


def read_words(dicts, name):
    """The words of a hunspell list, flags and fields stripped, letters only."""
    encoding = dic_encoding(os.path.join(dicts, name + ".aff"))
    words = set()
    with open(os.path.join(dicts, name + ".dic"), encoding=encoding, errors="replace") as f:
        for n, line in enumerate(f):
            if n == 0:
                continue  # the word count
            word = unicodedata.normalize("NFC", line.lstrip("\ufeff").split("/")[0].split("\t")[0].strip())
            if word and all(is_name_letter(c) for c in word):
                words.add(word)
    return words


def encodable(word, page):
    try:
        word.encode(page)
        word.lower().encode(page)
        return True
    except UnicodeEncodeError:
        return False


def is_name(word):
    return word[0].isupper() and word[1:].islower()


def held_out(word):
    share = NAME_HELD_OUT_PERCENT if is_name(word) else HELD_OUT_PERCENT
    return zlib.crc32(word.lower().encode("utf-8")) % 100 < share


def held_out_word(word):
    """Held out at the words' share: the sample of held-out words is drawn from these."""
    return zlib.crc32(word.lower().encode("utf-8")) % 100 < HELD_OUT_PERCENT


def load_languages(dicts):
    """Language: code page, the lower-case words counted, the lower-case names counted, the words held out."""
    languages = {}
    for lang, (page, names) in LANGUAGES.items():
        words = set()
        for name in names:
            words |= read_words(dicts, name)
        words = sorted(w.translate(ROMANIAN_COMMA_BELOW) if lang == "ro" else w for w in words)
        words = [w for w in words if encodable(w, page)]
        counted = sorted({w.lower() for w in words if not held_out(w)})
        counted_names = sorted({w.lower() for w in words if is_name(w) and not held_out(w)})
        kept = [w for w in words if held_out(w)]
        languages[lang] = (page, counted, counted_names, kept)
    return languages


def byte_letters(page):
    """Every byte of the code page: its letter in lower case, or "" for no letter or an undefined byte."""
    out = []
    for b in range(256):
        try:
            c = bytes([b]).decode(page)
        except UnicodeDecodeError:
            c = ""
        out.append(c.lower() if is_name_letter(c) and len(c.lower()) == 1 else "")
    return out


def same_in_both_pages():
    """Every byte: whether windows-1250 and windows-1252 read it alike."""
    def read(b, page):
        try:
            return bytes([b]).decode(page)
        except UnicodeDecodeError:
            return None
    return [read(b, "cp1250") == read(b, "cp1252") for b in range(256)]


SAME = same_in_both_pages()


def telling(word_bytes):
    return not all(SAME[b] for b in word_bytes)


def pair_probabilities(counted, symbol, size):
    """P(next | previous) of the symbols of the words, row by row."""
    counts = [[0] * size for _ in range(size)]
    for w in counted:
        seq = [BOUNDARY] + [symbol[c] for c in w] + [BOUNDARY]
        for a, b in zip(seq, seq[1:]):
            counts[a][b] += 1
    pairs = sum(map(sum, counts))
    probs = []
    for a in range(size):
        row = sum(counts[a]) / pairs + SMOOTHING * size
        probs.append([(counts[a][b] / pairs + SMOOTHING) / row for b in range(size)])
    return probs


def build(languages):
    """Per table (a language's words, then its names): its code page, its letters, the symbol of every byte
    read in its code page, the pair costs. A names table leans on its words table (NAMES_SHARE of the
    names' own pairs), as a list holds far fewer names than words."""
    letters = {p: byte_letters(p) for p in PAGES}
    in_words = [any(letters[p][b] for p in PAGES) for b in range(256)]
    models = {}
    for lang, (page, counted, counted_names, _) in languages.items():
        alphabet = sorted({c for w in counted for c in w})
        symbol = {c: i + 2 for i, c in enumerate(alphabet)}
        size = len(alphabet) + 2
        # A byte that is a letter in either code page stands inside a word.
        symbols = [symbol.get(letters[page][b], FOREIGN) if in_words[b] else BOUNDARY for b in range(256)]
        words = pair_probabilities(counted, symbol, size)
        tables = [(lang, words)]
        if len(counted_names) >= MIN_NAMES:
            names = pair_probabilities(counted_names, symbol, size)
            tables.append((lang + " names", [[NAMES_SHARE * n + (1 - NAMES_SHARE) * w for n, w in zip(rn, rw)]
                                             for rn, rw in zip(names, words)]))
        for table, probs in tables:
            costs = [min(255, round(-math.log2(p) * SCALE)) for row in probs for p in row]
            models[table] = (page, alphabet, symbols, costs)
    return models


def split_words(data, models):
    """The words of data (runs of bytes that are a letter in either code page) that hold a byte the two code
    pages read otherwise."""
    symbols = next(iter(models.values()))[2]
    words, cur = [], bytearray()
    for x in data + b" ":
        if symbols[x] != BOUNDARY:
            cur.append(x)
            continue
        if telling(cur):
            words.append(bytes(cur))
        cur = bytearray()
    return words


def word_cost(word, model):
    _, alphabet, symbols, costs = model
    size = len(alphabet) + 2
    total, prev = 0, BOUNDARY
    for b in word:
        total += costs[prev * size + symbols[b]]
        prev = symbols[b]
    return total + costs[prev * size + BOUNDARY]


def decide(data, models):
    """The code page of data as the program chooses it: every word that the two code pages read otherwise
    costs what its likeliest table gives it in each code page, the cheaper total wins, Central European on
    a tie."""
    totals = {}
    for page, name in PAGES.items():
        try:
            data.decode(page)
        except UnicodeDecodeError:
            continue
        totals[page] = sum(min(word_cost(w, m) for m in models.values() if m[0] == page)
                           for w in split_words(data, models))
    if "cp1252" in totals and totals["cp1252"] < totals.get("cp1250", math.inf):
        return "cp1252"
    return "cp1250"


def sample(kept):
    """Held-out words with a letter outside ASCII, written like names, in a fixed order."""
    words = [w for w in kept if held_out_word(w) and any(ord(c) > 127 for c in w)]
    words.sort(key=lambda w: (zlib.crc32(("order" + w).encode("utf-8")), w))
    return [w[0].upper() + w[1:] if w[1:].islower() else w for w in words[:SAMPLE_WORDS]]


def persons(words):
    """One and two words a person, taking turns (the test makes its files the same way)."""
    out, i, size = [], 0, 1
    while i + size <= len(words):
        out.append(words[i : i + size])
        i += size
        size = 3 - size
    return out


def telling_endings(page, kept):
    """Held-out names that end in a letter the other code page reads otherwise, in a fixed order."""
    names = [w for w in kept if is_name(w) and telling(w[-1].encode(page))]
    return sorted(names, key=lambda w: (zlib.crc32(("order" + w).encode("utf-8")), w))


def alike_names(page, kept):
    """Held-out names with a letter outside ASCII whose every letter reads alike in both code pages."""
    names = [w for w in kept if is_name(w) and any(ord(c) > 127 for c in w) and not telling(w.encode(page))]
    names.sort(key=lambda w: (zlib.crc32(("order" + w).encode("utf-8")), w))
    return names[:ALIKE_NAMES]


def reads_right(text, page, models):
    data = text.encode(page)
    return data.decode(decide(data, models)) == text


def check(languages, models):
    for lang, (page, _, _, kept) in languages.items():
        people = persons(sample(kept))
        line, misread = [lang], []
        for group in (1, 2, 12):
            files = [people[i : i + group] for i in range(0, len(people) - group + 1, group)]
            right = 0
            for f in files:
                text = " ".join(" ".join(p) for p in f)
                ok = reads_right(text, page, models)
                right += ok
                if not ok and group == 1:
                    misread.append(text)
            line.append(f"{group}: {100.0 * right / len(files):.1f}% of {len(files)}")
        endings = telling_endings(page, kept)
        if endings:
            right = sum(reads_right(w, page, models) for w in endings)
            line.append(f"names ending in a telling letter: {100.0 * right / len(endings):.1f}% of {len(endings)}")
        print("  ".join(line), " ".join(misread[:5]))


def c_rows(values, per_line):
    return "\n".join("    " + ",".join(str(v) for v in values[i : i + per_line]) + ","
                     for i in range(0, len(values), per_line))


def write_table(path, models):
    langs = list(models)
    offsets, at = [], 0
    for lang in langs:
        offsets.append(at)
        at += len(models[lang][3])
    with open(path, "w", encoding="utf-8") as f:
        f.write("// Generated by scripts/make-letter-stats.py from Debian's hunspell word lists; do not edit.\n"
                "// Per table (a language's words or its names): the symbol of every byte read in its code page\n"
                "// (0 no letter in either code page, 1 a letter the language does not write, then its letters in\n"
                "// order) and the cost of each pair\n"
                f"// of symbols, -log2 P(next | previous) * {SCALE}, row by row.\n\n")
        f.write(f"constexpr int kLetterLanguages = {len(langs)};\n\n")
        f.write("// " + ", ".join(langs) + "\n")
        f.write("constexpr bool kLetterLanguageWestern[kLetterLanguages] = {\n    "
                + ", ".join("true" if models[l][0] == "cp1252" else "false" for l in langs) + ",\n};\n\n")
        f.write("constexpr unsigned char kLetterSymbolCount[kLetterLanguages] = {\n    "
                + ", ".join(str(len(models[l][1]) + 2) for l in langs) + ",\n};\n\n")
        f.write("constexpr int kLetterCostOffset[kLetterLanguages] = {\n    "
                + ", ".join(str(o) for o in offsets) + ",\n};\n\n")
        f.write("constexpr unsigned char kLetterSymbols[kLetterLanguages][256] = {\n")
        for lang in langs:
            _, alphabet, symbols, _ = models[lang]
            f.write(f"    // {lang}: {''.join(alphabet)}\n    {{\n{c_rows(symbols, 32)}\n    }},\n")
        f.write("};\n\n")
        f.write(f"constexpr unsigned char kLetterCosts[{at}] = {{\n")
        for lang in langs:
            f.write(f"    // {lang}\n{c_rows(models[lang][3], 48)}\n")
        f.write("};\n")


def write_sample(path, languages):
    with open(path, "w", encoding="utf-8") as f:
        f.write("# Generated by scripts/make-letter-stats.py: words and names left out of the letter counts of\n"
                "# each language. A line: the language, its code page, the words; \"xx-endings\": names of xx that\n"
                "# end in a letter read otherwise in the other code page; \"xx-alike\": names of xx whose every\n"
                "# letter reads alike in both.\n")
        for lang, (page, _, _, kept) in languages.items():
            f.write(f"{lang} {PAGES[page]} " + " ".join(sample(kept)) + "\n")
        for lang in ENDING_LANGUAGES:
            page, _, _, kept = languages[lang]
            f.write(f"{lang}-endings {PAGES[page]} " + " ".join(telling_endings(page, kept)) + "\n")
        for lang in ALIKE_LANGUAGES:
            page, _, _, kept = languages[lang]
            f.write(f"{lang}-alike {PAGES[page]} " + " ".join(alike_names(page, kept)) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dicts", default="/usr/share/hunspell")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    languages = load_languages(args.dicts)
    models = build(languages)
    if args.check:
        check(languages, models)
        return
    write_table(os.path.join(top, "src", "gedcom", "letter_stats_table.inc"), models)
    write_sample(os.path.join(top, "tests", "data", "gedcom_held_out_words.txt"), languages)


if __name__ == "__main__":
    main()
