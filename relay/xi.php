<?php
// The client fetches the answer: "_" and the answer in hex, handed out once; empty while there
// is none.
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
echo relay_locked(function () {
    $answer = relay_read('answer.dat');
    if ($answer !== '') {
        relay_replace('answer.dat', '');
    }
    return $answer;
});
