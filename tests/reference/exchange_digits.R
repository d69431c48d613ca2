# What R reads from the program's TPS, NTSYS and NEXUS files of values that
# need all 17 significant digits (written by exchangeroundtrip_test with
# ORVO_UPDATE_GOLDEN=1; run from the repository root, after it, by
# exchange_roundtrip.sh). Base R reads the TPS and NTSYS text, ape's
# read.nexus the tree; every number is printed with sprintf("%.17g"), which
# gives back the double R read.
suppressMessages(library(ape))
out <- "tests/data/exchange/roundtrip"
ver <- paste0("R ", getRversion(), ", ape ", packageVersion("ape"))
g <- function(x) paste(sprintf("%.17g", x), collapse = "|")
lines <- c()

# TPS: "LM=k", k lines "x y", "ID=name"; the name is the rest of its line.
tps <- readLines(file.path(out, "orvo_digits.tps"), encoding = "UTF-8")
starts <- grep("^LM=", tps)
for (s in starts) {
  k <- as.integer(sub("^LM=", "", tps[s]))
  xy <- as.numeric(unlist(strsplit(tps[(s + 1):(s + k)], " ")))
  lines <- c(lines, paste0("tps,", sub("^ID=", "", tps[s + k + 1]), ",", g(xy)))
}

# NTSYS: the header line, the column labels, then a label and the values per row.
nt <- readLines(file.path(out, "orvo_digits.ntsys"), encoding = "UTF-8")
for (row in nt[-(1:2)]) {
  f <- strsplit(trimws(row), " +")[[1]]
  lines <- c(lines, paste0("ntsys,", f[1], ",", g(as.numeric(f[-1]))))
}

# NEXUS: each tip with the length of its edge, then every edge length in increasing order.
tr <- read.nexus(file.path(out, "orvo_digits.nex"))
tips <- match(seq_along(tr$tip.label), tr$edge[, 2])
lines <- c(lines, paste0("nexus,", tr$tip.label, ",", sprintf("%.17g", tr$edge.length[tips])),
           paste0("nexus,edges,", g(sort(tr$edge.length))))

con <- file(file.path(out, "orvo_digits.r.csv"), "w", encoding = "UTF-8")
writeLines(c(paste0("# source: ", ver, "; readLines/as.numeric of orvo_digits.tps and .ntsys, read.nexus of ",
                    "orvo_digits.nex; sprintf('%.17g'): kind,name,values joined by |"), lines), con)
close(con)
