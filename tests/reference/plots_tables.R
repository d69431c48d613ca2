# Data for the matrix and mosaic plot tests and demo. Run once from the
# repository root: Rscript tests/reference/plots_tables.R
# writes tests/data/plots/{volcano,haireyecolor}.csv.
src <- paste("# source:", R.version.string)
put <- function(file, call, df) {
  con <- file(file.path("tests/data/plots", file), "w")
  writeLines(c(src, paste("# call:", call)), con)
  write.table(df, con, sep = ",", row.names = FALSE, quote = FALSE)
  close(con)
}
v <- datasets::volcano
colnames(v) <- paste0("c", seq_len(ncol(v)))
put("volcano.csv", "datasets::volcano (87 x 61), columns named c1..c61", as.data.frame(v))
h <- as.data.frame(datasets::HairEyeColor)
put("haireyecolor.csv", "as.data.frame(datasets::HairEyeColor) with factor levels as numbers (Hair 1 Black 2 Brown 3 Red 4 Blond; Eye 1 Brown 2 Blue 3 Hazel 4 Green; Sex 1 Male 2 Female)",
    data.frame(Hair = as.integer(h$Hair), Eye = as.integer(h$Eye), Sex = as.integer(h$Sex), Freq = h$Freq))
