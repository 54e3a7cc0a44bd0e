# The table of the broken tree.
nebrix_layer(low      10 lib/low)
nebrix_layer(mid      20 lib/mid)
nebrix_layer(peer_a   30 lib/peer_a)
nebrix_layer(peer_b   30 lib/peer_b)
nebrix_layer(kit      35 lib/kit DEMO)
nebrix_layer(support  40 lib/support TESTONLY)
nebrix_layer(other   100 other)
# Two subsystems whose levels interleave: act_b may use only what lies below all of act_b.
nebrix_layer(a_base  200 act_a/base)
nebrix_layer(b_base  210 act_b/base)
nebrix_layer(a_top   220 act_a/top)
nebrix_layer(b_top   230 act_b/top)
