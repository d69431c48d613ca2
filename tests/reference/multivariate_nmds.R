# Reference configurations for non-metric multidimensional scaling.
# Run by hand from the repository root: Rscript tests/reference/multivariate_nmds.R
# Needs the Debian packages r-base-core, r-cran-mass and r-cran-vegan.
#
# nmds_r.csv, one value a row: case, kind, i, j, value.
#   case 1 dune (dune.csv of multivariate_pcoa.R), Bray-Curtis:
#     kind 1 point i on axis j of metaMDS(dune, "bray", k = 2, trace = 0)
#       (set.seed(1));
#     kind 2 point i on axis j of MASS::isoMDS(vegdist(dune), k = 2).
#   case 2 varespec (vare_cover.csv of multivariate_ca.R) with varechem's N,
#     P and K: kind 1 point i on axis j of metaMDS(varespec, "bray", k = 2,
#     trace = 0) (set.seed(2)); from those points: kind 3 cor of variable i
#     with axis j; kind 4 wascores of species i on axis j; kind 5 the R² of
#     axis i, cor(dist(points[, i]), vegdist(varespec))^2 (0 when negative).

suppressMessages({library(vegan); library(MASS)})
out <- "tests/data/multivariate"
ver <- paste0(R.version.string, ", MASS ", packageVersion("MASS"), ", vegan ", packageVersion("vegan"))
num <- function(x) sprintf("%.17g", x)
d <- read.csv(file.path(out, "dune.csv"), comment.char = "#")[, 1:30]
set.seed(1)
m <- metaMDS(d, "bray", k = 2, trace = 0)
iso <- isoMDS(vegdist(d), k = 2, trace = FALSE)
con <- file(file.path(out, "nmds_r.csv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: see tests/reference/multivariate_nmds.R", "case,kind,i,j,value"), con)
for (i in 1:20) for (j in 1:2) writeLines(paste(1, 1, i, j, num(m$points[i, j]), sep = ","), con)
for (i in 1:20) for (j in 1:2) writeLines(paste(1, 2, i, j, num(iso$points[i, j]), sep = ","), con)
sp <- read.csv(file.path(out, "vare_cover.csv"), comment.char = "#")
data(varechem)
ch <- as.matrix(varechem[, c("N", "P", "K")])
set.seed(2)
mv <- metaMDS(sp, "bray", k = 2, trace = 0, autotransform = FALSE)
pts <- mv$points
for (i in 1:24) for (j in 1:2) writeLines(paste(2, 1, i, j, num(pts[i, j]), sep = ","), con)
ec <- cor(ch, pts)
for (i in 1:3) for (j in 1:2) writeLines(paste(2, 3, i, j, num(ec[i, j]), sep = ","), con)
wa <- wascores(pts, sp)
for (i in 1:44) for (j in 1:2) writeLines(paste(2, 4, i, j, num(wa[i, j]), sep = ","), con)
for (i in 1:2) {
  r <- cor(as.vector(dist(pts[, i])), as.vector(vegdist(sp)))
  writeLines(paste(2, 5, i, 0, num(max(0, min(1, r))^2), sep = ","), con)
}
close(con)

# varechem.csv: vegan::varechem's N, P and K (for the demo's environmental vectors).
data(varechem)
ch <- as.matrix(varechem[, c("N", "P", "K")])
con <- file(file.path(out, "varechem.csv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: vegan::varechem[, c(\"N\", \"P\", \"K\")]", "N,P,K"), con)
for (i in seq_len(nrow(ch))) writeLines(paste(num(ch[i, ]), collapse = ","), con)
close(con)
