<?php
// The client posts a request: it becomes the pending request (i.txt), its posting time is kept
// (it.php hands out only a request its client still waits for), and any answer not fetched yet
// belongs to an earlier request, so it goes. A request that carries the sequence of one taken
// before (the last 64 are kept) is the same GET sent again by the network: taking it again would
// run its bus frame twice, so it changes nothing.
//
// "w" withdraws the pending request instead: a client that gave up posts it, so that a serving
// program that comes later does not run what its client no longer waits for. (Scripts that do
// not know "w" take it as an empty request, which runs nothing.)
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
$hex = relay_hex_parameter();
$sequence = relay_sequence();
$withdraw = relay_parameter('w') !== '';
relay_locked(function () use ($hex, $sequence, $withdraw) {
    if ($sequence !== '') {
        $kept = relay_data_read('sequence');
        $seen = $kept === '' ? [] : explode("\n", $kept);
        if (in_array($sequence, $seen, true)) {
            return;
        }
        $seen[] = $sequence;
        relay_data_write('sequence', implode("\n", array_slice($seen, -RELAY_SEQUENCES_KEPT)));
    }
    relay_data_write('answer', '');
    if ($withdraw) {
        relay_replace('i.txt', '');
        return;
    }
    relay_data_write('posted', sprintf('%.3F', microtime(true)));
    relay_replace('i.txt', '_' . $hex);
});
