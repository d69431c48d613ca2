# What ape reads from the program's NEXUS file of a tree whose leaves are
# numbers and no TAXA block named them (tests/data/exchange/nexus_numbered_leaves.nex,
# written by the suite with ORVO_UPDATE_GOLDEN=1
# build/tests/shell/formats/nexusfile_test --gtest_filter='NexusFile.NumberedLeavesSaved*').
# Run by hand from the repository root: Rscript tests/reference/nexus_leaves.R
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
