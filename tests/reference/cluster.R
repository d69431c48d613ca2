# Reference values for the hierarchical clustering.
# Run by hand from the repository root: Rscript tests/reference/cluster.R
# Needs the Debian packages r-base-core, r-cran-vegan and r-cran-ape.
#
# cluster_r.csv, one value a row: case, kind, k, j, value.
#   kind 1: height of merge k; kind 2: row j of the set formed by merge k
#     (value 1); kind 3: the cophenetic correlation cor(cophenetic(h), d);
#   kind 4: the case's data, row k column j (cases 10..29 only);
#   kind 5: support count of merge k over the recorded replicates;
#   kind 6: the column drawn for column j of replicate k.
#   case 1 USArrests, hclust(dist(x), "average")
#   case 2 USArrests, hclust(dist(x), "single")
#   case 3 USArrests, hclust(dist(x), "ward.D2")
#   case 4 vegan dune, hclust(vegdist(dune), "average") (Bray-Curtis)
#   case 5 one column 100, -0.5, 0, 0.6, 1.8, hclust(dist(x), "ward.D2")
#   case 6 USArrests, 200 replicates of columns drawn with replacement
#     (set.seed(11)), hclust(dist(x[, cols]), "average") each, counted on the
#     main average-linkage tree by ape::prop.clades
#   cases 10..29: n rows (5 to 25) of 1 to 4 normal columns (set.seed(2024)),
#     hclust(dist(x), "ward.D2")

suppressMessages({library(vegan); library(ape)})
out <- "tests/data/multivariate"
ver <- paste0(R.version.string, ", vegan ", packageVersion("vegan"), ", ape ", packageVersion("ape"))
num <- function(x) sprintf("%.17g", x)
rows <- list()
put <- function(case, kind, k, j, value) rows[[length(rows) + 1]] <<- c(case, kind, k, j, num(value))

# the rows below each merge of an hclust tree
merge_sets <- function(h) {
  sets <- list()
  for (k in seq_len(nrow(h$merge))) {
    s <- c()
    for (e in h$merge[k, ]) s <- c(s, if (e < 0) -e else sets[[e]])
    sets[[k]] <- sort(s)
  }
  sets
}
put_tree <- function(case, h, d) {
  sets <- merge_sets(h)
  for (k in seq_along(sets)) {
    put(case, 1, k, 0, h$height[k])
    for (r in sets[[k]]) put(case, 2, k, r, 1)
  }
  put(case, 3, 0, 0, cor(cophenetic(h), d))
}

x <- as.matrix(USArrests)
d <- dist(x)
put_tree(1, hclust(d, "average"), d)
put_tree(2, hclust(d, "single"), d)
put_tree(3, hclust(d, "ward.D2"), d)
data(dune, package = "vegan")
dd <- vegdist(dune)
put_tree(4, hclust(dd, "average"), dd)
y <- matrix(c(100, -0.5, 0, 0.6, 1.8), ncol = 1)
put_tree(5, hclust(dist(y), "ward.D2"), dist(y))

main <- hclust(d, "average")
set.seed(11)
B <- 200
trees <- vector("list", B)
for (b in seq_len(B)) {
  cols <- sample.int(ncol(x), replace = TRUE)
  for (j in seq_along(cols)) put(6, 6, b, j, cols[j])
  trees[[b]] <- as.phylo(hclust(dist(x[, cols, drop = FALSE]), "average"))
}
mp <- as.phylo(main)
counts <- prop.clades(mp, trees)
# prop.clades lists the internal nodes of mp; match them to the merges by their leaf sets
sets <- merge_sets(main)
for (node in seq_along(counts)) {
  tips <- sort(match(extract.clade(mp, length(mp$tip.label) + node)$tip.label, rownames(x)))
  k <- which(vapply(sets, function(s) length(s) == length(tips) && all(s == tips), TRUE))
  put(6, 5, k, 0, counts[node])
}

set.seed(2024)
for (case in 10:29) {
  n <- sample(5:25, 1)
  p <- sample(1:4, 1)
  z <- matrix(round(rnorm(n * p), 6), n, p)
  for (i in seq_len(n)) for (j in seq_len(p)) put(case, 4, i, j, z[i, j])
  put_tree(case, hclust(dist(z), "ward.D2"), dist(z))
}

con <- file(file.path(out, "cluster_r.csv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: tests/reference/cluster.R"), con)
writeLines("case,kind,k,j,value", con)
for (r in rows) writeLines(paste(r, collapse = ","), con)
close(con)
