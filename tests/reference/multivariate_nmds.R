# Reference configurations for non-metric multidimensional scaling.
# Run by hand from the repository root: Rscript tests/reference/multivariate_nmds.R
# Needs the Debian packages r-base-core, r-cran-mass and r-cran-vegan.
#
# nmds_r.csv, one value a row: case, kind, i, j, value.
#   case 1 dune (dune.csv of multivariate_pcoa.R), Bray-Curtis:
#     kind 1 point i on axis j of metaMDS(dune, "bray", k = 2, trace = 0)
#       (set.seed(1));
#     kind 2 point i on axis j of MASS::isoMDS(vegdist(dune), k = 2).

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
close(con)

# varechem.csv: vegan::varechem's N, P and K (for the demo's environmental vectors).
data(varechem)
ch <- as.matrix(varechem[, c("N", "P", "K")])
con <- file(file.path(out, "varechem.csv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: vegan::varechem[, c(\"N\", \"P\", \"K\")]", "N,P,K"), con)
for (i in seq_len(nrow(ch))) writeLines(paste(num(ch[i, ]), collapse = ","), con)
close(con)
