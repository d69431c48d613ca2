# Reference values for one-way ANOSIM and PERMANOVA.
# Run by hand from the repository root: Rscript tests/reference/multivariate_distperm.R
# Needs the Debian packages r-base-core and r-cran-vegan.
#
# dune.csv (multivariate_pcoa.R) holds vegan::dune with Management coded
# 1..4 by first appearance (SF BF HF NM).
# repmeas.csv: 18 rows (3 groups of 6 subjects, rows in subject order within
#   each group) by 5 columns of counts, set.seed(7), rpois(lambda = 4 + 2 x
#   group + subject), with the group in the last column.
# distperm_r.csv, one value a row: case, kind, i, j, value.
#   case 1 dune, anosim(vegdist(dune), Management, permutations = 99999):
#     kind 1 R, kind 2 p; kind 3 R of the pair of groups (i, j), anosim on
#     the pair's rows (vegdist of those rows).
#   case 2 dune, adonis2(vegdist(dune) ~ Management, permutations = 99999):
#     kind 1 F, kind 2 p, kind 4 total SS, kind 5 residual (within) SS;
#     kind 3 F of the pair (i, j), adonis2 on the pair's rows.
#   case 3 repmeas, Bray-Curtis, squared: a transcription of the program's
#     sums of squares with subjects ((i - 1) mod a) + 1: kind 4 sst, kind 5
#     ssw, kind 6 sse, kind 1 F = ((sst - ssw)/(k - 1)) / (sse/((a - 1)(k - 1)));
#     kind 3 the F of pair (i, j), (sst - ssw) / (sse / (a - 1)), its subject
#     sum divided by the pair's 2 groups.

suppressMessages(library(vegan))
out <- "tests/data/multivariate"
ver <- paste0(R.version.string, ", vegan ", packageVersion("vegan"))
num <- function(x) sprintf("%.17g", x)
rows <- list()
put <- function(case, kind, i, j, value) rows[[length(rows) + 1]] <<- c(case, kind, i, j, value)

d <- read.csv(file.path(out, "dune.csv"), comment.char = "#")
g <- d$Management
x <- d[, 1:30]
set.seed(1)
a <- anosim(vegdist(x), g, permutations = 99999)
put(1, 1, 0, 0, a$statistic); put(1, 2, 0, 0, a$signif)
ad <- adonis2(vegdist(x) ~ factor(g), permutations = 99999)
put(2, 1, 0, 0, ad$F[1]); put(2, 2, 0, 0, ad$`Pr(>F)`[1])
put(2, 4, 0, 0, ad$SumOfSqs[3]); put(2, 5, 0, 0, ad$SumOfSqs[2])
for (r in 1:4) for (c in seq_len(r - 1)) {
  s <- g == r | g == c
  ds <- vegdist(x[s, ])
  put(1, 3, r, c, anosim(ds, g[s], permutations = 0)$statistic)
  put(2, 3, r, c, adonis2(ds ~ factor(g[s]), permutations = 0)$F[1])
}

set.seed(7)
k <- 3; na <- 6
grp <- rep(1:k, each = na); subj <- rep(1:na, k)
m <- matrix(rpois(18 * 5, 4 + 2 * grp + subj), 18, 5)
colnames(m) <- paste0("v", 1:5)
con <- file(file.path(out, "repmeas.csv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: set.seed(7); 3 groups x 6 subjects, rpois(18 * 5, 4 + 2 * group + subject)"), con)
writeLines(paste(c(colnames(m), "group"), collapse = ","), con)
for (i in 1:18) writeLines(paste(c(m[i, ], grp[i]), collapse = ","), con)
close(con)
sums <- function(D, lab, sizes, kk) {
  n <- nrow(D); a <- sizes[1]
  sub <- ((seq_len(n) - 1) %% a) + 1
  up <- upper.tri(D)
  sst <- sum(D[up]) / n
  same <- outer(lab, lab, "==") & up
  ssw <- sum((D / sizes[lab][col(D)])[same])
  S <- sum(D[outer(sub, sub, "==") & up]) / kk
  c(sst = sst, ssw = ssw, sse = ssw - (sst - S))
}
D <- as.matrix(vegdist(m))^2
s3 <- sums(D, grp, rep(na, k), k)
put(3, 4, 0, 0, s3["sst"]); put(3, 5, 0, 0, s3["ssw"]); put(3, 6, 0, 0, s3["sse"])
put(3, 1, 0, 0, ((s3["sst"] - s3["ssw"]) / (k - 1)) / (s3["sse"] / ((na - 1) * (k - 1))))
for (r in 1:k) for (c in seq_len(r - 1)) {
  s <- grp == r | grp == c
  Ds <- as.matrix(vegdist(m[s, ]))^2
  sp <- sums(Ds, grp[s], rep(na, k), 2)
  put(3, 3, r, c, (sp["sst"] - sp["ssw"]) / (sp["sse"] / (na - 1)))
}

con <- file(file.path(out, "distperm_r.csv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: see tests/reference/multivariate_distperm.R"), con)
writeLines("case,kind,i,j,value", con)
for (r in rows) writeLines(paste(c(r[1:4], num(r[5])), collapse = ","), con)
close(con)
