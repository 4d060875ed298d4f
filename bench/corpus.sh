# Sourced by the benchmarks that generate a large corpus: with SORLA_BENCH_DATA
# set, corpus is "$SORLA_BENCH_DATA/NAME", kept for later runs and held
# locked against another run writing it; otherwise it is the run's own
# temporary folder FALLBACK.
sorla_bench_corpus() { # NAME FALLBACK
    corpus=$2
    [ -n "${SORLA_BENCH_DATA:-}" ] || return 0
    corpus="$SORLA_BENCH_DATA/$1"
    mkdir -p "$SORLA_BENCH_DATA"
    exec 9> "$corpus.lock"
    flock 9
}
