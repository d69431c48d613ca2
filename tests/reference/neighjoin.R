# Reference values for neighbour joining and the sequence statistics.
# Run by hand from the repository root: Rscript tests/reference/neighjoin.R
# Needs the Debian packages r-base-core and r-cran-ape.
#
# neighjoin_r.tsv, tab-separated: section, case, k, text.
#   split  case k  "rows length": an edge of ape::nj's tree, the rows on its
#          side without row 1 (space-separated) and the edge's length
#   boot   case k  "rows count": a split of the main tree (as above) and
#          boot.phylo's count of replicates holding it
#   cols   case k  the columns (1-based) of replicate k, as boot.phylo drew them
#   stat   woodmouse k  row k of the sequence statistics grid (full precision)
# Cases: woodmouse (ape's woodmouse as coded in
# tests/data/numlib/distances_data_woodmouse.csv, nj(dist.dna(.., "JC69",
# pairwise.deletion = TRUE))); euclid50 (neighjoin_euclid50.csv, 50 x 5
# normal, nj(dist(x))); boot30 (neighjoin_boot30.csv, 30 x 40 normal,
# boot.phylo(nj(dist(x)), x, function(x) nj(dist(x)), B = 100,
# rooted = FALSE, jumble = FALSE)).

suppressMessages(library(ape))
out <- "tests/data/multivariate"
ver <- paste0(R.version.string, ", ape ", packageVersion("ape"))
rows <- list()
put <- function(section, case, k, text) rows[[length(rows) + 1]] <<- c(section, case, k, text)

side <- function(tips, n) { s <- sort(tips); if (1 %in% s) setdiff(seq_len(n), s) else s }
edges <- function(case, tr, n) {
  lab <- as.integer(tr$tip.label)
  for (e in seq_len(nrow(tr$edge))) {
    child <- tr$edge[e, 2]
    tips <- if (child <= n) lab[child] else lab[extract.clade(tr, child)$tip.label |> match(tr$tip.label)]
    put("split", case, e, paste(paste(side(tips, n), collapse = " "), sprintf("%.17g", tr$edge.length[e])))
  }
}
save_matrix <- function(x, file, call) {
  con <- file(file.path(out, file), "w")
  writeLines(c(paste0("# source: ", ver), paste0("# call: tests/reference/neighjoin.R, ", call),
               paste0("c", seq_len(ncol(x)), collapse = ",")), con)
  for (i in seq_len(nrow(x))) writeLines(paste(sprintf("%.17g", x[i, ]), collapse = ","), con)
  close(con)
}

# woodmouse, coded as the committed data file
wm <- as.matrix(read.csv("tests/data/numlib/distances_data_woodmouse.csv", comment.char = "#"))
n <- nrow(wm)
dna <- matrix(c("a", "t", "c", "g")[wm], n)
dna[is.na(wm)] <- "n"
rownames(dna) <- as.character(seq_len(n))
dbin <- as.DNAbin(dna)
tr <- nj(dist.dna(dbin, "JC69", pairwise.deletion = TRUE))
stopifnot(all(tr$edge.length >= 0))
edges("woodmouse", tr, n)

# 50 x 5 normal rows
set.seed(93)
repeat {
  x <- matrix(rnorm(250), 50)
  tr <- nj(dist(x))
  if (all(tr$edge.length >= 0)) break
}
rownames(x) <- as.character(1:50)
save_matrix(x, "neighjoin_euclid50.csv", "50 x 5 rnorm, set.seed(93), the first draw without negative nj edges")
tr <- nj(dist(x))
edges("euclid50", tr, 50)

# bootstrap, 30 x 40 normal, the replicates' columns recorded
set.seed(931)
x <- matrix(rnorm(30 * 40), 30, dimnames = list(as.character(1:30), paste0("c", 1:40)))
save_matrix(x, "neighjoin_boot30.csv", "30 x 40 rnorm, set.seed(931)")
main <- nj(dist(x))
drawn <- list()
fun <- function(xx) { drawn[[length(drawn) + 1]] <<- as.integer(sub("c", "", colnames(xx))); nj(dist(xx)) }
counts <- boot.phylo(main, x, fun, B = 100, rooted = FALSE, jumble = FALSE, quiet = TRUE)
for (k in seq_along(drawn)) put("cols", "boot30", k, paste(drawn[[k]], collapse = " "))
lab <- as.integer(main$tip.label)
for (node in (Ntip(main) + 1):(Ntip(main) + Nnode(main))) {
  tips <- lab[match(extract.clade(main, node)$tip.label, main$tip.label)]
  s <- side(tips, 30)
  if (length(s) < 2 || length(s) > 28) next
  put("boot", "boot30", node, paste(paste(s, collapse = " "), counts[node - Ntip(main)]))
}

# sequence statistics of woodmouse
pairs <- combn(n, 2)
compared <- apply(pairs, 2, function(p) sum(!is.na(wm[p[1], ]) & !is.na(wm[p[2], ])))
lower <- function(d) as.matrix(d)[t(pairs[2:1, ])]
raw <- lower(dist.dna(dbin, "raw", pairwise.deletion = TRUE))
jc <- lower(dist.dna(dbin, "JC69", pairwise.deletion = TRUE))
ts <- lower(dist.dna(dbin, "TS", pairwise.deletion = TRUE)) / compared
tv <- lower(dist.dna(dbin, "TV", pairwise.deletion = TRUE)) / compared
first <- wm[1, ]
poly <- sum(apply(wm, 2, function(col) any(xor(is.na(col), is.na(col[1])) | (!is.na(col) & !is.na(col[1]) & col != col[1]))))
stat <- c(ncol(wm), poly, sum(is.na(wm)) / n, sum(wm == 1, na.rm = TRUE) / n, sum(wm == 2, na.rm = TRUE) / n,
          sum(wm == 3, na.rm = TRUE) / n, sum(wm == 4, na.rm = TRUE) / n, mean(raw), mean(jc), max(jc),
          mean(ts), mean(tv), mean(ts) / mean(tv))
for (k in seq_along(stat)) put("stat", "woodmouse", k - 1, sprintf("%.17g", stat[k]))

con <- file(file.path(out, "neighjoin_r.tsv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: tests/reference/neighjoin.R"), con)
for (r in rows) writeLines(paste(r, collapse = "\t"), con)
close(con)
