# Histogram counts where values fall on decimal inner edges: faithful$eruptions
# (three decimals) in 40 bins from 1.5 to 5.5, a bin counting its lower edge.
# Run by hand from the repository root:
#   Rscript tests/reference/graph_histogram_edges.R
# Writes tests/data/graph/faithful_hist40_r.csv.

h <- hist(faithful$eruptions, breaks = seq(1.5, 5.5, length.out = 41), right = FALSE, plot = FALSE)
con <- file("tests/data/graph/faithful_hist40_r.csv", "w")
writeLines(c(paste0("# source: ", R.version.string),
             "# call: hist(faithful$eruptions, breaks = seq(1.5, 5.5, length.out = 41), right = FALSE)$counts",
             "bin,count", sprintf("%d,%d", seq_along(h$counts), h$counts)), con)
close(con)
