#!/bin/bash
# The junk filter beside bogofilter: both learn the first half of a labelled
# corpus and classify the second half, each reading and parsing every file.
# Without a corpus of the user's it runs on two made ones of different shape:
# mail of a few paragraphs (30 % junk) and short, mostly HTML mail (50 % junk).
# Prints per side learn and classify messages per second, each side timed as
# whole processes from spawn to exit (best of three runs taken in turns),
# database size, our save time, accuracy against the
# labels, the agreement of the verdicts and the ratios ours/bogofilter. The goals are a classify throughput of at least
# 3 times bogofilter's and an accuracy at least bogofilter's at the default
# "JunkBayesBias" of 20; the accuracy at the settings 15 and 10 is printed
# beside it, with each side's false positives and negatives.
# Usage: bench/junk_bogofilter.sh [build folder] [corpus folder with ham/ and spam/]
#   (configure with -DSORLA_BENCH=ON; without a corpus 2 × 20,000 messages are made)
set -eu -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
corpus=${2:-}
tool="$build/bench/junk_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }
. "$here/../tools/packages.sh"
sorla_install_packages bogofilter bc time

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
calc() { echo "$*" | bc -l; }

# bench_corpus TITLE LABELS: one side-by-side run over a list of "KIND PATH" lines.
bench_corpus() {
    local title=$1 labels=$2 w="$work/run-$1"
    mkdir "$w"
    total=$(wc -l < "$labels")
    half=$((total / 2))
    head -n "$half" "$labels" > "$w/train.txt"
    tail -n +"$((half + 1))" "$labels" > "$w/test.txt"
    train=$(wc -l < "$w/train.txt")
    test=$(wc -l < "$w/test.txt")
    echo "corpus $title: $total messages, learning $train, classifying $test"
    # Both sides read the files from the page cache, whichever runs first.
    cut -d' ' -f2- "$labels" | tr '\n' '\0' | xargs -0 cat > /dev/null

    # Ours: one process learns everything and saves once; one classifies.
    # bogofilter: bulk registration of each kind, bulk classification.
    # Both sides are timed as whole processes, from the spawn to the exit
    # (start, opening and saving the databases included), the same way.
    grep '^spam ' "$w/train.txt" | cut -d' ' -f2- > "$w/train.spam"
    grep '^ham ' "$w/train.txt" | cut -d' ' -f2- > "$w/train.ham"
    cut -d' ' -f2- "$w/test.txt" > "$w/test.files"
    # The learn runs take turns too, each from empty databases, each side's
    # best of three: one run of a second or less is a coin toss beside load.
    ours_learn=1000000 bogo_learn=1000000
    for _ in 1 2 3; do
        rm -rf "$w/ours" "$w/bogo"
        mkdir "$w/ours" "$w/bogo"
        start=$(now)
        "$tool" learn "$w/ours" "$w/train.txt" > "$w/ours.learn.try"
        seconds=$(calc "$(now) - $start")
        if [ "$(calc "$seconds < $ours_learn")" = 1 ]; then
            ours_learn=$seconds
            mv "$w/ours.learn.try" "$w/ours.learn"
        fi
        start=$(now)
        bogofilter -d "$w/bogo" -s -b < "$w/train.spam"
        bogofilter -d "$w/bogo" -n -b < "$w/train.ham"
        seconds=$(calc "$(now) - $start")
        if [ "$(calc "$seconds < $bogo_learn")" = 1 ]; then bogo_learn=$seconds; fi
    done
    read -r _ ours_save ours_bytes < "$w/ours.learn"
    bogo_bytes=$(du -sb "$w/bogo" | cut -f1)
    for setting in 15 10; do
        "$tool" classify "$w/ours" "$w/test.txt" "$w/ours-$setting.out" "$setting" > /dev/null
    done
    # The classify runs take turns, each side's best of three: one run of
    # either moves with the machine's load by a third between minutes.
    ours_classify=1000000 bogo_classify=1000000
    for _ in 1 2 3; do
        start=$(now)
        /usr/bin/time -f '%U %S' -o "$w/ours.cpu.try" "$tool" classify "$w/ours" "$w/test.txt" "$w/ours.out" > /dev/null
        seconds=$(calc "$(now) - $start")
        if [ "$(calc "$seconds < $ours_classify")" = 1 ]; then
            ours_classify=$seconds
            mv "$w/ours.cpu.try" "$w/ours.cpu"
        fi
        start=$(now)
        /usr/bin/time -f '%U %S' -o "$w/bogo.cpu.try" bogofilter -d "$w/bogo" -b -v < "$w/test.files" > "$w/bogo.out" || true
        seconds=$(calc "$(now) - $start")
        if [ "$(calc "$seconds < $bogo_classify")" = 1 ]; then
            bogo_classify=$seconds
            mv "$w/bogo.cpu.try" "$w/bogo.cpu"
        fi
    done

    /usr/bin/python3 - "$w/test.txt" "$w/ours.out" "$w/bogo.out" \
        "$train" "$test" "$ours_learn" "$ours_save" "$ours_bytes" "$ours_classify" \
        "$bogo_learn" "$bogo_bytes" "$bogo_classify" "$w/ours.cpu" "$w/bogo.cpu" \
        "$w/ours-15.out" "$w/ours-10.out" <<'PY'
import sys
(test_list, ours_out, bogo_out, train, test, ours_learn, ours_save, ours_bytes, ours_classify,
 bogo_learn, bogo_bytes, bogo_classify, ours_cpu, bogo_cpu, ours_15, ours_10) = sys.argv[1:]
train, test = int(train), int(test)
labels = [line.split(' ', 1) for line in open(test_list).read().splitlines()]
def our_verdicts(name):
    # the filter engine's test: the truncated percentage against "JunkBayesThreshold" 90
    return [int(100 * float(line.split()[1])) >= 90 for line in open(name).read().splitlines()]
ours = our_verdicts(ours_out)
verdicts = {}
for line in open(bogo_out, errors='replace').read().splitlines():
    # "PATH X-Bogosity: Spam, tests=bogofilter, spamicity=..., version=..."
    path, _, rest = line.partition(' X-Bogosity: ')
    verdicts[path] = rest.startswith('Spam')
bogo = [verdicts.get(path, False) for _, path in labels]
truth = [kind == 'spam' for kind, _ in labels]
def accuracy(v):
    return 100.0 * sum(a == b for a, b in zip(v, truth)) / len(truth)
ol, oc, bl, bc = float(ours_learn), float(ours_classify), float(bogo_learn), float(bogo_classify)
print("%-10s %14s %16s %12s %10s %9s" % ("", "learn msg/s", "classify msg/s", "db bytes", "save s", "accuracy"))
print("%-10s %14.0f %16.0f %12s %10.3f %8.2f%%" % ("ours", train / ol, test / oc, ours_bytes, float(ours_save),
                                                     accuracy(ours)))
print("%-10s %14.0f %16.0f %12s %10s %8.2f%%" % ("bogofilter", train / bl, test / bc, bogo_bytes, "-",
                                                   accuracy(bogo)))
print("verdicts agree: %.2f%%" % (100.0 * sum(a == b for a, b in zip(ours, bogo)) / len(ours)))
print("ratio ours/bogofilter: learn %.2f, classify %.2f, db size %.2f" % (
    (train / ol) / (train / bl), (test / oc) / (test / bc), int(ours_bytes) / int(bogo_bytes)))
def cpu(name):
    # the last line: a side that exits with a status has a line about it first
    return sum(float(x) for x in open(name).read().splitlines()[-1].split())
print("classify CPU seconds (user + system): ours %.2f, bogofilter %.2f, ratio %.2f" % (
    cpu(ours_cpu), cpu(bogo_cpu), cpu(bogo_cpu) / cpu(ours_cpu)))
ratio = (test / oc) / (test / bc)
print("classify goal (3x): %.2fx, goal %s" % (ratio, "met" if ratio >= 3 else "missed"))
learn = (train / ol) / (train / bl)
print("learn goal (1x): %.2fx, goal %s" % (learn, "met" if learn >= 1 else "missed"))
def errors(v):
    wrong_junk = sum(1 for a, b in zip(v, truth) if a and not b)
    return "false positives %d of %d, false negatives %d of %d" % (
        wrong_junk, truth.count(False), sum(1 for a, b in zip(v, truth) if b and not a), truth.count(True))
print("bogofilter              accuracy %6.2f%%, %s" % (accuracy(bogo), errors(bogo)))
for setting, v in (("20 (default)", ours), ("15", our_verdicts(ours_15)), ("10", our_verdicts(ours_10))):
    print("ours, JunkBayesBias %-12s accuracy %6.2f%%, %s" % (setting, accuracy(v), errors(v)))
print("accuracy goal (at least bogofilter's, default setting): %.2f%% vs %.2f%%, goal %s" % (
    accuracy(ours), accuracy(bogo), "met" if accuracy(ours) >= accuracy(bogo) else "missed"))
PY
}

if [ -n "$corpus" ]; then
    # The user's own mail, in a fixed shuffled order.
    { find "$corpus/ham" -type f -printf 'ham %p\n'; find "$corpus/spam" -type f -printf 'spam %p\n'; } |
        /usr/bin/python3 -c 'import random, sys; l = sys.stdin.read().splitlines(); random.Random(7).shuffle(l); print("\n".join(l))' \
        > "$work/labels.txt"
    bench_corpus own "$work/labels.txt"
else
    /usr/bin/python3 "$here/gen_corpus.py" "$work/paragraphs" 20000 7 30
    /usr/bin/python3 "$here/gen_corpus.py" "$work/short" 20000 11 50 short
    bench_corpus paragraphs "$work/paragraphs/labels.txt" | tee "$work/paragraphs.out"
    echo
    bench_corpus short "$work/short/labels.txt" | tee "$work/short.out"
    echo
    for goal in classify accuracy; do
        if grep -q "^$goal goal.*goal met" "$work/paragraphs.out" && grep -q "^$goal goal.*goal met" "$work/short.out"; then
            echo "both corpora, $goal: goal met"
        else
            echo "both corpora, $goal: goal missed"
        fi
    done
fi
