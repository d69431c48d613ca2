# What ape reads from the program's NEXUS file of a tree whose leaves are
# numbers and no TAXA block named them (tests/data/exchange/nexus_numbered_leaves.nex,
# written by the suite with ORVO_UPDATE_GOLDEN=1
# build/tests/shell/formats/nexusfile_test --gtest_filter='NexusFile.NumberedLeavesSaved*').
# Run by hand from the repository root: Rscript tests/reference/nexus_leaves.R
# (after the two runs of the suite named here and below).
# Needs Debian r-base-core with r-cran-ape.
# Writes tests/data/exchange/nexus_numbered_leaves_ape.csv: a comment line,
# then the number of tips, the tip labels joined by "|", and the tree as
# write.tree gives it.
suppressMessages(library(ape))
dir <- "tests/data/exchange/"
tree <- read.nexus(paste0(dir, "nexus_numbered_leaves.nex"))
out <- c(sprintf("# source: ape %s, %s; read.nexus('nexus_numbered_leaves.nex')",
                 packageVersion("ape"), R.version.string),
         as.character(Ntip(tree)),
         paste(tree$tip.label, collapse = "|"),
         write.tree(tree))
writeLines(out, paste0(dir, "nexus_numbered_leaves_ape.csv"))

# What ape reads from the program's NEXUS files of trees that leave out taxa
# of the matrix (tests/data/exchange/nexus_tree_without_a_row.nex and
# nexus_trees_of_other_taxa.nex, written by the suite with ORVO_UPDATE_GOLDEN=1
# build/tests/shell/formats/shellformats_test --gtest_filter='NexusFile.TreesThatLeaveOut*').
# Writes tests/data/exchange/nexus_partial_trees_ape.csv: a comment line, then
# per tree the file, the tree's place, its number of tips, the tip labels
# joined by "|", and the tree as write.tree gives it.
out <- sprintf("# source: ape %s, %s; read.nexus(file), per tree Ntip, tip.label, write.tree",
               packageVersion("ape"), R.version.string)
for (f in c("nexus_tree_without_a_row.nex", "nexus_trees_of_other_taxa.nex")) {
  trees <- read.nexus(paste0(dir, f))
  if (inherits(trees, "phylo")) trees <- list(trees)
  for (k in seq_along(trees))
    out <- c(out, paste(f, k, Ntip(trees[[k]]), paste(trees[[k]]$tip.label, collapse = "|"),
                        write.tree(trees[[k]]), sep = ","))
}
writeLines(out, paste0(dir, "nexus_partial_trees_ape.csv"))
