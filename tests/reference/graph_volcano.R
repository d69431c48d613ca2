# The volcano matrix (87 x 61) of R's datasets, for the graph engine's matrix
# picture samples. Run once from the repository root with Rscript; writes
# tests/data/graph/volcano_r.csv (one matrix row per line).
out <- "tests/data/graph/volcano_r.csv"
con <- file(out, "w")
writeLines(c(sprintf("# source: %s", R.version.string),
             "# call: datasets::volcano, one matrix row per line"), con)
writeLines(paste0("c", seq_len(ncol(volcano)), collapse = ","), con)
write.table(volcano, con, sep = ",", row.names = FALSE, col.names = FALSE)
close(con)
