# Reference values for correspondence analysis and detrended correspondence
# analysis.
# Run by hand from the repository root: Rscript tests/reference/multivariate_ca.R
# Needs the Debian packages r-base-core, r-cran-mass and r-cran-vegan.
#
# caith.csv: MASS::caith (4 x 5). vare_cover.csv: vegan::varespec (24 x 44).
# (dune.csv of multivariate_pcoa.R holds vegan::dune.)
# ca_r.csv, one value a row: case, kind, i, j, value.
#   case 1 caith, corresp(caith, nf = 3): kind 1 eigenvalue i (cor^2);
#     kind 2 row standard score of row i on axis j; kind 3 column standard
#     score of column i on axis j; kind 4 correlation (singular value) i.
#     Each axis's sign is turned so that no more than (M + N) div 2 of its
#     row and column scores together are negative.
#   case 2 dune, cca(dune): kind 1 eigenvalue i; kind 5 total inertia.
#   case 3 dune transposed, cca(t(dune)): the same.
#   cases 10.. decorana: kind 1 evals.decorana i (evals for ira = 1);
#     kind 6 site i on axis j and kind 7 species i on axis j of
#     trunc(100 * scores(d, display, choices = 1:3, origin = FALSE)).
#     10 decorana(dune); 11 mk = 10; 12 mk = 46; 13 ira = 1;
#     14 decorana(varespec); 15 mk = 5 and 16 mk = 99 are mk = 10 and 46 after
#     the program's clamp, so they are not run here.

suppressMessages({library(vegan); library(MASS)})
out <- "tests/data/multivariate"
ver <- paste0(R.version.string, ", MASS ", packageVersion("MASS"), ", vegan ", packageVersion("vegan"))
num <- function(x) sprintf("%.17g", x)
rows <- list()
put <- function(case, kind, i, j, value) rows[[length(rows) + 1]] <<- c(case, kind, i, j, value)
header <- function(con, call) writeLines(c(paste0("# source: ", ver), paste0("# call: ", call)), con)
write_matrix <- function(file, call, m) {
  con <- file(file.path(out, file), "w")
  header(con, call)
  writeLines(paste(colnames(m), collapse = ","), con)
  for (i in seq_len(nrow(m))) writeLines(paste(num(m[i, ]), collapse = ","), con)
  close(con)
}

# caith
ct <- as.matrix(caith)
write_matrix("caith.csv", "as.matrix(MASS::caith)", ct)
ca <- corresp(caith, nf = 3)
rs <- ca$rscore; cs <- ca$cscore
for (k in 1:3) {
  if (sum(rs[, k] < 0) + sum(cs[, k] < 0) > (nrow(rs) + nrow(cs)) %/% 2) {
    rs[, k] <- -rs[, k]; cs[, k] <- -cs[, k]
  }
  put(1, 1, k, 0, ca$cor[k]^2)
  put(1, 4, k, 0, ca$cor[k])
}
for (i in 1:4) for (k in 1:3) put(1, 2, i, k, rs[i, k])
for (i in 1:5) for (k in 1:3) put(1, 3, i, k, cs[i, k])

# cca of dune and of its transpose
data(dune); data(varespec)
for (case in 2:3) {
  x <- if (case == 2) dune else t(dune)
  m <- cca(x)
  ev <- m$CA$eig
  for (i in seq_along(ev)) put(case, 1, i, 0, ev[i])
  put(case, 5, 1, 0, m$tot.chi)
}

# decorana
vs <- as.matrix(varespec)
write_matrix("vare_cover.csv", "as.matrix(vegan::varespec)", vs)
runs <- list(list(10, dune, 26, 0), list(11, dune, 10, 0), list(12, dune, 46, 0),
             list(13, dune, 26, 1), list(14, varespec, 26, 0))
for (r in runs) {
  d <- decorana(r[[2]], mk = r[[3]], ira = r[[4]])
  ev <- if (r[[4]] == 1) d$evals else d$evals.decorana
  for (i in 1:4) put(r[[1]], 1, i, 0, ev[i])
  s <- trunc(100 * scores(d, display = "sites", choices = 1:3, origin = FALSE))
  p <- trunc(100 * scores(d, display = "species", choices = 1:3, origin = FALSE))
  for (i in seq_len(nrow(s))) for (j in 1:3) put(r[[1]], 6, i, j, s[i, j])
  for (i in seq_len(nrow(p))) for (j in 1:3) put(r[[1]], 7, i, j, p[i, j])
}

con <- file(file.path(out, "ca_r.csv"), "w")
header(con, "see tests/reference/multivariate_ca.R")
writeLines("case,kind,i,j,value", con)
for (r in rows) writeLines(paste(c(r[1:4], num(r[5])), collapse = ","), con)
close(con)
