# Data for the correlogram windows' demo: LakeHuron (kind 1) and every 10th
# row of EuStockMarkets (kind 2, DAX SMI CAC FTSE):
# Rscript tests/reference/correlogramdemo_data.R > tests/data/timeseries/correlograms_demo.csv
cat("# R datasets::LakeHuron rows 1,i,level,0,0,0; datasets::EuStockMarkets every 10th row 2,i,DAX,SMI,CAC,FTSE;", R.version.string, "\n")
cat("kind,i,a,b,c,d\n")
h <- as.numeric(datasets::LakeHuron)
for (i in seq_along(h)) cat(sprintf("1,%d,%.15g,0,0,0\n", i, h[i]))
e <- datasets::EuStockMarkets[seq(1, nrow(datasets::EuStockMarkets), by = 10), ]
for (i in 1:nrow(e)) cat(sprintf("2,%d,%.15g,%.15g,%.15g,%.15g\n", i, e[i, 1], e[i, 2], e[i, 3], e[i, 4]))
