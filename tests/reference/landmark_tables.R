# Table writing shared by the landmark reference scripts (landmarks.R,
# procrustes2d.R): a header naming R and shapes and the call, a line of column
# names, then the rows at 17 significant digits, under tests/data/shell/.
out <- "tests/data/shell"
hdr <- function(call) c(
  paste0("# Source: R ", R.version$major, ".", R.version$minor, ", shapes ", packageVersion("shapes")),
  paste0("# Call: ", call))
writeTable <- function(m, file, call, names) {
  con <- file(file.path(out, file), "w")
  writeLines(hdr(call), con)
  writeLines(paste(names, collapse = ","), con)
  for (i in seq_len(nrow(m)))
    writeLines(paste(trimws(formatC(m[i, ], digits = 17, format = "g")), collapse = ","), con)
  close(con)
}
