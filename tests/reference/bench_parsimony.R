# Timings of phangorn's parsimony searches on Laurasiatherian, beside
# build/bench/multivariate_bench --benchmark_filter=Parsimony.
# Run by hand from the repository root: Rscript tests/reference/bench_parsimony.R [case]
# Needs the Debian packages r-base-core, r-cran-ape and r-cran-phangorn.
# Cases (all when none is given):
#   bab12    bab() on the first 12 taxa
#   spr47    optim.parsimony(rearrangements = "SPR") from a random addition tree, all 47 taxa
#   nni47    the same with "NNI"
#   ratchet  pratchet() on all 47 taxa
#   boot20   100 bootstrap replicates of optim.parsimony (SPR) on the first 20 taxa
suppressMessages({library(ape); library(phangorn)})
data(Laurasiatherian)
args <- commandArgs(trailingOnly = TRUE)
cases <- if (length(args)) args else c("bab12", "spr47", "nni47", "ratchet", "boot20")
set.seed(1)
timed <- function(name, expr) {
  t <- system.time(v <- expr)[["elapsed"]]
  cat(sprintf("%-8s %8.3f s  %s\n", name, t, v))
}
for (case in cases) {
  if (case == "bab12") {
    d <- subset(Laurasiatherian, 1:12)
    timed(case, { b <- bab(d); parsimony(if (inherits(b, "phylo")) b else b[[1]], d) })
  } else if (case %in% c("spr47", "nni47")) {
    start <- random.addition(Laurasiatherian)
    timed(case, parsimony(optim.parsimony(start, Laurasiatherian, trace = 0,
                                          rearrangements = if (case == "spr47") "SPR" else "NNI"), Laurasiatherian))
  } else if (case == "ratchet") {
    timed(case, parsimony(pratchet(Laurasiatherian, trace = 0), Laurasiatherian))
  } else if (case == "boot20") {
    d <- subset(Laurasiatherian, 1:20)
    start <- random.addition(d)
    timed(case, length(bootstrap.phyDat(d, function(x) optim.parsimony(random.addition(x), x, trace = 0,
                                                                      rearrangements = "SPR"), bs = 100)))
  }
}
