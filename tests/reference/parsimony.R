# Reference values for the parsimony engine.
# Run by hand from the repository root: Rscript tests/reference/parsimony.R
# Needs the Debian packages r-base-core, r-cran-ape and r-cran-phangorn.
#
# parsimony_laurasiatherian.csv: phangorn's Laurasiatherian, one taxon a row:
#   name, then the 3179 sites coded a 1, t 2, c 3, g 4, anything else "?".
# parsimony_r.tsv, tab-separated: section, case, k, text.
#   matrix  case row  states of one taxon (space-separated, -1 missing)
#   length  case tree  "newick fitch sankoff": a random tree rooted on taxon 1
#           and its lengths by parsimony(method = "fitch") and by
#           parsimony(method = "sankoff") with cost |i - j|
#   mpset   case k     newick of the k-th most parsimonious tree of allTrees
#   mplen   case 0     their length
#   bab     case k     newick of bab's k-th tree; babl: its length
#   ci, ri  case 0     phangorn::CI and RI of bab's tree
#   cin     case k     newick of input tree k of a consensus case
#   strict  case k     taxa of clade k of consensus(p = 1), space-separated
#   major   case k     the same for consensus(p = 0.5 + 1e-9)
# Cases: laura12 (the first 12 Laurasiatherian taxa), rand15a and rand15b
# (15 taxa, states 0..31, 10 % missing), rand8 (8 taxa, states 0..2).
# Taxa are named by their row numbers.

suppressMessages({library(ape); library(phangorn)})
out <- "tests/data/multivariate"
ver <- paste0(R.version.string, ", ape ", packageVersion("ape"), ", phangorn ", packageVersion("phangorn"))
rows <- list()
put <- function(section, case, k, text) rows[[length(rows) + 1]] <<- c(section, case, k, text)

data(Laurasiatherian)
ch <- as.character(Laurasiatherian)
code <- matrix("?", nrow(ch), ncol(ch))
code[ch == "a"] <- "1"; code[ch == "t"] <- "2"; code[ch == "c"] <- "3"; code[ch == "g"] <- "4"
con <- file(file.path(out, "parsimony_laurasiatherian.csv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: tests/reference/parsimony.R (data(Laurasiatherian), coded a 1 t 2 c 3 g 4)"), con)
for (i in seq_len(nrow(code))) writeLines(paste0(rownames(ch)[i], ",", paste(code[i, ], collapse = "")), con)
close(con)

as_phydat <- function(m, levels) {
  x <- matrix(as.character(m), nrow(m))
  x[is.na(m)] <- "?"
  rownames(x) <- as.character(seq_len(nrow(m)))
  phyDat(x, type = "USER", levels = as.character(levels), ambiguity = "?")
}
nwk <- function(tr) {
  tr$edge.length <- NULL
  tr <- root(tr, "1", resolve.root = TRUE)
  write.tree(tr)
}
lengths_case <- function(case, m, levels, ntrees) {
  for (i in seq_len(nrow(m))) put("matrix", case, i, paste(ifelse(is.na(m[i, ]), -1, m[i, ]), collapse = " "))
  d <- as_phydat(m, levels)
  cost <- abs(outer(levels, levels, "-"))
  for (k in seq_len(ntrees)) {
    tr <- rtree(nrow(m), rooted = FALSE, tip.label = as.character(sample(nrow(m))))
    f <- parsimony(tr, d, method = "fitch")
    s <- parsimony(tr, d, method = "sankoff", cost = cost)
    put("length", case, k, paste(nwk(tr), f, s))
  }
  d
}

set.seed(45)
laura <- matrix(as.integer(ifelse(code[1:12, ] == "?", NA, code[1:12, ])), 12)
d12 <- lengths_case("laura12", laura, 1:4, 100)
for (case in c("rand15a", "rand15b")) {
  m <- matrix(sample(0:31, 15 * 40, replace = TRUE), 15)
  m[sample(length(m), round(0.1 * length(m)))] <- NA
  lengths_case(case, m, 0:31, 50)
}

# exhaustive enumeration of 8 taxa
m8 <- matrix(sample(0:2, 8 * 9, replace = TRUE), 8)
for (i in 1:8) put("matrix", "rand8", i, paste(m8[i, ], collapse = " "))
d8 <- as_phydat(m8, 0:2)
all8 <- allTrees(8, tip.label = as.character(1:8))
sc <- parsimony(all8, d8)
best <- which(sc == min(sc))
put("mplen", "rand8", 0, min(sc))
for (k in seq_along(best)) put("mpset", "rand8", k, nwk(all8[[best[k]]]))

# branch and bound on the 12-taxon subset, with its indices
b <- bab(d12)
if (inherits(b, "phylo")) b <- c(b)
put("babl", "laura12", 0, parsimony(b[[1]], d12))
for (k in seq_along(b)) put("bab", "laura12", k, nwk(b[[k]]))
put("ci", "laura12", 0, sprintf("%.17g", CI(b[[1]], d12)))
put("ri", "laura12", 0, sprintf("%.17g", RI(b[[1]], d12)))

# consensus cases: trees rooted on taxon 1
cons_case <- function(case, texts) {
  trees <- read.tree(text = texts)
  if (inherits(trees, "phylo")) trees <- c(trees)
  for (k in seq_along(texts)) put("cin", case, k, texts[k])
  for (kind in c("strict", "major")) {
    p <- if (kind == "strict") 1 else 0.5 + 1e-9
    ct <- consensus(trees, p = p, rooted = TRUE)
    parts <- prop.part(ct)
    for (k in seq_along(parts)) put(kind, case, k, paste(sort(as.integer(attr(parts, "labels")[parts[[k]]])), collapse = " "))
  }
}
cons_case("absent", c("(1,((2,3),((4,5),(6,(7,8)))));", "(1,((2,4),((3,5),(6,(7,8)))));",
                      "(1,((2,4),((3,5),(7,(6,8)))));", "(1,((2,4),((3,5),(6,(7,8)))));",
                      "(1,((2,3),((4,5),(8,(6,7)))));"))
cons_case("one", c("(1,((2,3),(4,(5,6))));"))
cons_case("two", c("(1,((2,3),(4,(5,6))));", "(1,((2,3),(5,(4,6))));"))
cons_case("three", c("(1,((2,3),(4,(5,6))));", "(1,((2,4),(3,(5,6))));", "(1,((3,4),(2,(5,6))));"))
set.seed(7)
rand <- sapply(1:9, function(i) nwk(rtree(9, rooted = FALSE, tip.label = as.character(sample(9)))))
cons_case("random9", rand)

con <- file(file.path(out, "parsimony_r.tsv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: tests/reference/parsimony.R"), con)
for (r in rows) writeLines(paste(r, collapse = "\t"), con)
close(con)
