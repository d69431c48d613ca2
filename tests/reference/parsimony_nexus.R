# The parsimony window's Nexus files (tests/data/multivariate/parsimony_*.nex,
# written by hand from the file's layout) read by R, as the program's reader
# must read them.
# Run by hand from the repository root: Rscript tests/reference/parsimony_nexus.R
# Needs the Debian packages r-base-core and r-cran-ape.
#
# parsimony_nexus_r.tsv, tab-separated: file, kind, text
#   row   name and the states of one matrix row, "|"-separated, as scan(quote = "'")
#         splits the row (states run together split into single characters,
#         except in the continuous format)
#   tree  write.tree of each tree of ape::read.nexus, read from the file as it is

suppressMessages(library(ape))
dir <- "tests/data/multivariate"
files <- c("parsimony_before.nex", "parsimony_none.nex", "parsimony_trees.nex", "parsimony_continuous.nex")
con <- file(file.path(dir, "parsimony_nexus_r.tsv"), "w")
writeLines(sprintf("# ape %s, R %s: matrix rows by scan(quote = \"'\"), trees by read.nexus",
                   packageVersion("ape"), getRversion()), con)
for (f in files) {
  lines <- readLines(file.path(dir, f))
  first <- which(trimws(lines) == "matrix") + 1
  last <- which(lines == ";")[1] - 1
  continuous <- any(grepl("datatype=continuous", lines))
  for (l in lines[first:last]) {
    w <- scan(text = l, what = "", quote = "'", quiet = TRUE)
    states <- w[-1]
    if (!continuous) states <- unlist(strsplit(paste(states, collapse = ""), ""))
    writeLines(paste(f, "row", paste(c(w[1], states), collapse = "|"), sep = "\t"), con)
  }
  if (any(grepl("^tree ", lines))) {
    tr <- read.nexus(file.path(dir, f))
    if (inherits(tr, "phylo")) tr <- list(tr)
    for (i in seq_along(tr)) writeLines(paste(f, "tree", write.tree(tr[[i]]), sep = "\t"), con)
  }
}
close(con)
