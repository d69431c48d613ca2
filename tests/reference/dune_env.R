# vegan's dune.env as numbers, for the dune biplots (RDA with A1, Moisture
# and Manure as explanatory variables; the ordered factors by their level
# labels, which are the numbers).
# Run by hand from the repository root: Rscript tests/reference/dune_env.R
# Needs the Debian packages r-base-core and r-cran-vegan.
suppressMessages(library(vegan))
data(dune.env)
out <- "tests/data/multivariate/dune_env.csv"
con <- file(out, "w")
writeLines(c(paste0("# source: ", R.version.string, ", vegan ", packageVersion("vegan")),
             "# call: dune.env$A1, as.numeric(as.character(dune.env$Moisture)), as.numeric(as.character(dune.env$Manure))",
             "A1,Moisture,Manure"), con)
m <- cbind(dune.env$A1, as.numeric(as.character(dune.env$Moisture)), as.numeric(as.character(dune.env$Manure)))
for (i in seq_len(nrow(m))) writeLines(paste(sprintf("%.17g", m[i, ]), collapse = ","), con)
close(con)
