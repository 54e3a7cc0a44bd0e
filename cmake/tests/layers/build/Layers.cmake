# The table of the tree the build checks.
nebrix_layer(base 10 src/base)
nebrix_layer(low  20 src/low)
nebrix_layer(peer 20 src/peer)
