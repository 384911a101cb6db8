<?php
// The client posts a request: it becomes the pending request (i.txt) and any answer not
// fetched yet belongs to an earlier request, so it goes. A request that carries the sequence
// of the last one taken is the same GET sent again by the network: taking it again would run
// its bus frame twice, so it changes nothing.
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
$hex = relay_hex_parameter();
$sequence = relay_sequence();
relay_locked(function () use ($hex, $sequence) {
    if ($sequence !== '') {
        if (relay_read('sequence.dat') === $sequence) {
            return;
        }
        relay_replace('sequence.dat', $sequence);
    }
    relay_replace('answer.dat', '');
    relay_replace('i.txt', '_' . $hex);
});
