<?php
// The client fetches the answer: "_" and the answer in hex, handed out once; empty while there
// is none. A fetch that carries the sequence of the last one served is the same GET sent again
// by the network: it gets the same reply, and an answer that came in since stays for the
// client's next fetch (else the copy would take it and the client would never see it).
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
$sequence = relay_sequence();
echo relay_locked(function () use ($sequence) {
    if ($sequence !== '') {
        $served = relay_data_read('fetched');
        $cut = strpos($served, "\n");
        if ($cut !== false && substr($served, 0, $cut) === $sequence) {
            return substr($served, $cut + 1);
        }
    }
    $answer = relay_data_read('answer');
    if ($answer !== '') {
        relay_data_write('answer', '');
    }
    if ($sequence !== '') {
        relay_data_write('fetched', $sequence . "\n" . $answer);
    }
    return $answer;
});
