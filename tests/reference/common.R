# Shared by the reference scripts: sourced from the repository root after the
# script has set `out` (the fixture folder), `ver` (the versions written into
# each file's source line) and `num` (how a number is written).

# Writes the data frame `df` as <out>/<file>: the source and call
# lines, the column names, then one row of numbers a line.
write_table <- function(file, call, df) {
  con <- file(file.path(out, file), "w")
  writeLines(c(paste0("# source: ", ver), paste0("# call: ", call)), con)
  writeLines(paste(names(df), collapse = ","), con)
  m <- as.matrix(df)
  for (i in seq_len(nrow(m)))
    writeLines(paste(num(m[i, ]), collapse = ","), con)
  close(con)
}
